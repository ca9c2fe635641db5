#pragma once

#include "ui/core/Value.h"

#include <cstddef>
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

// Readable bytes that must follow the text handed to parseJsonInPlace.
inline constexpr std::size_t jsonPadding = 64;
// What parseJsonInPlace may do with the bytes it has read: keep them, or give their memory back to
// the system as it goes (the caller then never reads them again, whatever the outcome).
enum class ReadBytes { Kept, Released };
// Parses bytes as JSON without copying them first: `data` must stay readable for jsonPadding bytes
// past `length`. The bytes are taken as UTF-8 as decodeUtf8Lossy does (byte-order mark dropped,
// invalid sequences as U+FFFD). Throws JsonParseError.
Value parseJsonInPlace(const char *data, std::size_t length, ReadBytes readBytes = ReadBytes::Kept);

// Turns bytes into valid UTF-8 text: a leading byte-order mark is dropped and every invalid byte
// sequence becomes U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

// The compact JSON text of a value: no blanks, the shortest round-trip numbers, integers without
// point or exponent, missing members left out. A missing value at the top writes nothing.
std::string writeJson(const Value &value);
void appendJson(std::string &out, const Value &value);
// A string as a JSON string literal, with the writer's escapes.
void appendJsonString(std::string &out, std::string_view text);
// The exact length of writeJson(value), so large texts can be written into one buffer.
std::size_t jsonLength(const Value &value);
std::size_t jsonStringLength(std::string_view text);

} // namespace rq::core
