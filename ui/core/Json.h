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

// Thrown by parseJsonInPlace for a text that holds more values than maximumFileValues: such a
// tree would take gigabytes (a 100 MB array of zeros holds 50 million), so it is refused before
// it is built.
class JsonTooLargeError : public JsonParseError
{
public:
    using JsonParseError::JsonParseError;
};

// The most values (strings, numbers, lists, members' values, everything) that a file's JSON may
// hold. A 300-page script with 200 characters, their photos and documents holds about 60,000; the
// limit leaves thirty times that, and keeps the tree of any text under a few hundred megabytes.
inline constexpr std::size_t maximumFileValues = 2'000'000;

// Parses a whole JSON text (UTF-8). Throws JsonParseError.
Value parseJson(std::string_view text);

// Room that some callers leave after a text handed to parseJsonInPlace; it reads nothing past
// `length`, so none is needed.
inline constexpr std::size_t jsonPadding = 64;
// What parseJsonInPlace may do with the bytes it has read: keep them, or give their memory back to
// the system as it goes (the caller then never reads them again, whatever the outcome).
enum class ReadBytes { Kept, Released };
// Parses a file's bytes as JSON without copying them first. The bytes are taken as UTF-8 as
// decodeUtf8Lossy does (byte-order mark dropped, invalid sequences as U+FFFD), decoding each string
// as it is read rather than the whole text before. Throws JsonParseError, and JsonTooLargeError for
// a text of more than maximumFileValues values.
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
