#pragma once

#include "ui/core/Value.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace rq::core {

// Thrown when a text is not JSON; what() is the message shown to the user.
class JsonParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole JSON text (UTF-8). Throws JsonParseError.
Value parseJson(std::string_view text);

// Turns bytes into valid UTF-8 text: a leading byte-order mark is dropped and every invalid byte
// sequence becomes U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

// The compact JSON text of a value: no blanks, the shortest round-trip numbers, integers without
// point or exponent, missing members left out. A missing value at the top writes nothing.
std::string writeJson(const Value &value);
void appendJson(std::string &out, const Value &value);

} // namespace rq::core
