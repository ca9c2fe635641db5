/*
 * Tests the JSON writer and its two parsers: parseJson reads texts, and parseJsonInPlace reads
 * byte buffers that need jsonPadding zero bytes after the given length. The writer tests fix
 * number formatting, escaping, the dropping of missing values, and that jsonLength equals the
 * written size. The parser tests fix key order, refusal by JsonParseError, lone surrogates and
 * numbers out of range. They also check that releasing pages while reading very large texts still
 * yields every string intact.
 */
#include "ui/core/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <string>

using rq::core::JsonParseError;
using rq::core::parseJson;
using rq::core::Value;
using rq::core::writeJson;

TEST(JsonWriter, NumbersAreShortestRoundTripAndIntegersPlain)
{
    // -0.0 is written without its sign, and integers stay in plain digits even past 1e21. A long
    // integer keeps only its shortest significant digits and pads with zeros, so
    // -123456789012345678901234 becomes -123456789012345690000000. Exponents appear in these cases
    // only for small magnitudes such as 1e-7, while 0.000123 stays plain.
    const struct
    {
        double number;
        const char *text;
    } cases[] = {
        {2, "2"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {-1.5, "-1.5"},
        {1234567, "1234567"},
        {1e21, "1000000000000000000000"},
        {9007199254740993.0, "9007199254740992"},
        {-123456789012345678901234.0, "-123456789012345690000000"},
        {1e-7, "1e-7"},
        {1.5e-10, "1.5e-10"},
        {5e-324, "5e-324"},
        {0.000123, "0.000123"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto &c : cases) {
        const std::string text = writeJson(Value(c.number));
        EXPECT_EQ(text, c.text) << c.number;
        if (std::isfinite(c.number)) {
            // Parsing back must give the identical double, so a shortened text that lost a bit
            // fails here. -0.0 comes back as 0, which compares equal to it.
            EXPECT_EQ(parseJson(text).toNumber(), c.number) << text;
        }
    }
    const std::string largest = writeJson(Value(std::numeric_limits<double>::max()));
    // Even the largest double must come out as plain digits, over three hundred of them, with no
    // point and no exponent.
    EXPECT_EQ(largest.find_first_of(".e"), std::string::npos);
    EXPECT_EQ(parseJson(largest).toNumber(), std::numeric_limits<double>::max());
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequiresAndKeepsUtf8Raw)
{
    // Only the quote, the backslash and bytes below 0x20 must be escaped, using short forms where
    // JSON has them. DEL, the slash and the multi-byte UTF-8 text are written as they are.
    const std::string raw = std::string("q\"b\\\b\t\n\f\r") + char(0x01) + char(0x1f) + char(0x7f) + "/₹नमस्ते😀";
    EXPECT_EQ(writeJson(Value(raw)), "\"q\\\"b\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\x7f/₹नमस्ते😀\"");
    // Keys go through the same escaping as string values.
    EXPECT_EQ(writeJson(Value::object({{"a\"\n", 1}})), "{\"a\\\"\\n\":1}");
}

TEST(JsonWriter, MissingMembersAreLeftOutAndLengthIsExact)
{
    // A missing member vanishes from its object, even when it is that object's only member. A
    // missing array element is written as null, so later elements keep their positions.
    const Value record = Value::object({
        {"first", Value::missing()},
        {"scriptContent", Value::missing()},
        {"list", Value::array({Value::missing(), 1, "x\u0002"})},
        {"last", Value::object({{"gone", Value::missing()}})},
        {"tail", Value::missing()},
    });
    const std::string text = writeJson(record);
    EXPECT_EQ(text, R"({"list":[null,1,"x\u0002"],"last":{}})");
    // jsonLength must count exactly the bytes the writer produces, with dropped members left out
    // of the count.
    EXPECT_EQ(rq::core::jsonLength(record), text.size());
    // A missing value at the top level writes nothing at all, while an empty array is still
    // written.
    EXPECT_EQ(writeJson(Value::missing()), "");
    EXPECT_EQ(writeJson(Value::emptyArray()), "[]");
}

TEST(JsonParser, KeepsKeyOrderAndRepeatedKeysTakeTheLastValueInTheFirstPlace)
{
    // The repeated key z keeps its first position, ahead of a, but takes its last value 3.
    EXPECT_EQ(writeJson(parseJson(R"({"z":1,"a":2,"z":3})")), R"({"z":3,"a":2})");
    std::string many = "{";
    for (int i = 0; i < 40; ++i)
        many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The repeat of k3 must overwrite position 3 rather than add a 41st member, so the size stays
    // 40.
    many += "\"k3\":\"again\"}";
    const Value parsed = parseJson(many);
    EXPECT_EQ(parsed.size(), 40u);
    EXPECT_EQ(parsed.members()[3].second.toStdString(), "again");
    EXPECT_EQ(parsed.members()[39].first, "k39");
}

TEST(JsonParser, RefusesTextThatIsNotJson)
{
    // The refused texts include empty or blank input, truncated structures, a trailing comma and a
    // second top-level value. Also refused are a leading byte order mark, which parseJson does not
    // drop, a raw tab inside a string, short or unknown escapes, a leading zero, and 1e400, which
    // overflows a double.
    for (const char *text : {"", "   ", "{", "{\"a\":}", "[1,]", "nul", "\"open", "{} {}", "\xEF\xBB\xBF{}",
                             "[\"\\ud800\"", "\"\\q\"", "\"a\tb\"", "\"\\u12\"", "[01]", "[1e400]"})
        EXPECT_THROW(parseJson(text), JsonParseError) << text;
    // Even empty input must give an error with a non-empty message.
    try {
        parseJson("");
    } catch (const JsonParseError &error) {
        EXPECT_STRNE(error.what(), "");
    }
}

TEST(JsonParser, InPlaceDropsByteOrderMarkAndReplacesInvalidUtf8)
{
    // The bytes get jsonPadding zeros after them and only their original length is parsed in
    // place. The result is then written and parsed again, so it is checked through the text parser
    // as well.
    const auto parseBytes = [](std::string bytes) {
        bytes.append(rq::core::jsonPadding, '\0');
        return parseJson(writeJson(rq::core::parseJsonInPlace(bytes.data(), bytes.size() - rq::core::jsonPadding)));
    };
    EXPECT_EQ(writeJson(parseBytes("\xEF\xBB\xBF{\"t\":\"₹\"}")), "{\"t\":\"₹\"}");
    // Each invalid UTF-8 run, here a stray 0xFF and a cut-short three-byte sequence, becomes one
    // replacement character instead of making the text fail.
    EXPECT_EQ(parseBytes("[\"a\xFF" "b\xE2\x82\"]").at(0).toStdString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // A byte order mark alone leaves empty text, which is refused.
    EXPECT_THROW(parseBytes("\xEF\xBB\xBF"), JsonParseError);
    // Only the leading mark is dropped, with or without invalid bytes after it.
    EXPECT_THROW(parseBytes("\xEF\xBB\xBF\xEF\xBB\xBF[1]"), JsonParseError);
    EXPECT_THROW(parseBytes("\xEF\xBB\xBF\xEF\xBB\xBF[\"\xFF\"]"), JsonParseError);
    // A lone low surrogate escape survives the in-place parser, and an over-long integer is
    // rounded the same way the text parser rounds it.
    EXPECT_EQ(writeJson(parseBytes(R"(["\udc00",123456789012345678901234])")), R"(["\udc00",123456789012345690000000])");
    // An upper-case exponent with a sign is read, and digits inside quotes stay a string
    // untouched.
    EXPECT_EQ(writeJson(parseBytes(R"([0.0004028991938866966,-2.5E+3,12345678901234567890123,"1234567890123456789012"])")),
              R"([0.0004028991938866966,-2500,12345678901234568000000,"1234567890123456789012"])");
}

// Numbers beyond what a double holds: too small ones read as zero and too large ones are refused,
// by the parser of texts and the parser of file bytes alike.
TEST(JsonParser, NumbersBeyondADoubleReadAlikeInBothParsers)
{
    // Unlike parseBytes above, this returns the in-place result directly, without a trip through
    // the writer.
    const auto inPlace = [](std::string bytes) {
        const std::size_t length = bytes.size();
        bytes.append(rq::core::jsonPadding, '\0');
        return rq::core::parseJsonInPlace(bytes.data(), length);
    };
    struct Case
    {
        const char *text;
        const char *written; // nullptr: refused
    };
    // Underflow gives 0 even when the exponent is too large for a 64-bit integer, while 5e-324,
    // the smallest positive double, survives. Overflow throws, as for 0.001e312, whose exponent
    // alone looks in range but whose value is 1e309.
    for (const Case &c : {Case{"[1e-400]", "[0]"}, Case{"[-1.5e-3254740993]", "[0]"}, Case{"[0.000001e-320]", "[0]"},
                          Case{"[123e-330]", "[0]"}, Case{"[1e-99999999999999999999]", "[0]"}, Case{"[5e-324]", "[5e-324]"},
                          Case{"[1e400]", nullptr}, Case{"[0.001e312]", nullptr}, Case{"[-1e+3254740993]", nullptr}}) {
        if (c.written) {
            EXPECT_EQ(writeJson(parseJson(c.text)), c.written) << c.text;
            EXPECT_EQ(writeJson(inPlace(c.text)), c.written) << c.text;
        } else {
            EXPECT_THROW(parseJson(c.text), JsonParseError) << c.text;
            EXPECT_THROW(inPlace(c.text), JsonParseError) << c.text;
        }
    }
}

TEST(JsonParser, DecodesEscapesIncludingSurrogatePairs)
{
    // The escapes are a two-byte letter, a surrogate pair that must combine into one four-byte
    // character, an escaped slash and a three-byte character.
    const Value parsed = parseJson(R"(["\u00e9\ud83d\ude00\/\u20b9\n"])");
    EXPECT_EQ(parsed.at(0).toStdString(), "é😀/₹\n");
}

TEST(Json, LoneSurrogatesSurviveARoundTrip)
{
    const std::string text = R"(["\ud800","a\udc00b","\ud83dA","\udbff",{"k\udfff":[1e21,"\ud83d\ude00"]}])";
    const Value parsed = parseJson(text);
    // The lone high surrogate is stored in the three-byte form UTF-8 would give its code point,
    // followed by the letter A.
    EXPECT_EQ(parsed.at(2).toStdString(), "\xED\xA0\xBD" "A");
    const std::string written = R"(["\ud800","a\udc00b","\ud83dA","\udbff",{"k\udfff":[1000000000000000000000,"😀"]}])";
    EXPECT_EQ(writeJson(parsed), written);
    // jsonLength must also count stored surrogate bytes as the six-character escapes the writer
    // turns them back into.
    EXPECT_EQ(rq::core::jsonLength(parsed), written.size());
    // Upper-case escapes come back in lower case; everything else of the text stays as written.
    EXPECT_EQ(writeJson(parseJson(R"({"a" : "\uD800\u00E9", "b": [ true ,null ] })")), R"({"a":"\ud800é","b":[true,null]})");
    // Ordinary characters that share the lead byte are written as themselves.
    EXPECT_EQ(writeJson(Value("\xED\x9F\xBF")), "\"\xED\x9F\xBF\"");
}

TEST(JsonParser, InPlaceReadingThatGivesTheTextBackKeepsEveryString)
{
    // Several strings of megabytes, one with escapes in its middle and one at the very end: the
    // pages given back as the reader moves on must never be pages it still has to read.
    std::string text = "{\"a\":[";
    for (int i = 0; i < 6; ++i) {
        if (i)
            text += ',';
        // The lengths step by 4099 bytes, so the six strings do not all end at the same offset.
        text += '"' + std::string(std::size_t(3'000'000 + i * 4099), char('A' + i)) + '"';
    }
    text += "],\"escaped\":\"" + std::string(5'000'000, 'x') + "\\n\\u00e9\\\"" + std::string(2'000'000, 'y') + "\"";
    text += ",\"n\":[1,2.5,-300,true,null],\"last\":\"" + std::string(4'500'000, 'z') + "\"}";

    // The trailing () value-initialises the array, so the jsonPadding bytes after the text are
    // zero.
    std::unique_ptr<char[]> bytes(new char[text.size() + rq::core::jsonPadding]());
    std::memcpy(bytes.get(), text.data(), text.size());
    // With ReadBytes::Released the parser may give back bytes it has already read, which is why
    // every string is compared afterwards.
    const Value parsed = rq::core::parseJsonInPlace(bytes.get(), text.size(), rq::core::ReadBytes::Released);
    std::string expected = text;
    expected.replace(expected.find("\\u00e9"), 6, "\xC3\xA9"); // the writer writes the letter itself
    EXPECT_TRUE(writeJson(parsed) == expected); // not EXPECT_EQ: a failure would print 30 MB
    // Offset 5,000,000 is exactly where the escapes began, so this checks they decoded without
    // shifting the bytes around them.
    EXPECT_EQ(parsed["escaped"].toStdString().substr(5'000'000, 4), "\n\xC3\xA9\"");

    // Damaged text still fails as such, whatever was given back before the fault.
    std::string damaged = text.substr(0, text.size() - 2);
    // Cutting the last two characters removes the closing quote and brace, so the parser must run
    // to the end of the last long string before it throws.
    std::unique_ptr<char[]> cut(new char[damaged.size() + rq::core::jsonPadding]());
    std::memcpy(cut.get(), damaged.data(), damaged.size());
    EXPECT_THROW(rq::core::parseJsonInPlace(cut.get(), damaged.size(), rq::core::ReadBytes::Released), JsonParseError);
}
