/*
 * Turns a Value tree into compact JSON text with no whitespace. writeJson first measures the text
 * with jsonLength, which follows the same rules as appendJson byte for byte, then reserves that
 * much and appends once. Missing members are left out of objects, and missing array elements are
 * written as null. Strings are copied as they are, except for quotation marks, backslashes,
 * control characters and the three-byte form of a lone surrogate, which become escapes. Numbers
 * take the shortest text that reads back as the same double.
 */
#include "ui/core/Json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rq::core {

namespace {

// Bytes that cannot stand for themselves inside a JSON string: the quotation mark, the backslash
// and the control characters below U+0020.
constexpr std::array<bool, 256> needsEscapeTable = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    // Each 0xED byte stops the scan so that loneSurrogateAt can check it; one that begins an
    // ordinary character (second byte 0x80–0x9F) is then copied unchanged.
    table[0xED] = true; // may begin a lone surrogate, kept in its generalised UTF-8 form
    return table;
}();

inline bool needsEscape(char c)
{
    return needsEscapeTable[static_cast<unsigned char>(c)];
}

// The code unit of a lone surrogate whose three bytes start at text[i], or 0.
inline unsigned loneSurrogateAt(std::string_view text, std::size_t i)
{
    // A sequence cut off at the end of the text returns 0, so its bytes are copied as they are.
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xED)
        return 0;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b1 < 0xA0 || b1 > 0xBF || (b2 & 0xC0) != 0x80)
        return 0;
    // Example: ED A0 80 gives 0xD000 | (0x20 << 6) | 0 = 0xD800, and ED BF BF gives 0xDFFF.
    return 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}

// Length of the escape that stands for c.
inline std::size_t escapeLength(unsigned char c)
{
    switch (c) {
    case '"': case '\\': case '\b': case '\t': case '\n': case '\f': case '\r':
        return 2;
    default:
        return 6;
    }
}

// The shortest text that reads back as the same double; integers in plain digits. Exponents are
// written without a plus sign or leading zeros ("1e-7").
std::size_t formatNumber(char *buffer, double number)
{
    // NaN and the infinities have no JSON form, so they are written as null and read back as null
    // rather than as a number.
    if (!std::isfinite(number)) {
        std::memcpy(buffer, "null", 4);
        return 4;
    }
    if (number == 0) {
        buffer[0] = '0'; // negative zero is written as 0
        return 1;
    }
    char *const end = buffer + 400;
    if (number == std::trunc(number)) {
        // Below 2^53 every integer is exact, so fixed notation gives plain digits, such as
        // "1000000000000000" for 1e15.
        if (std::fabs(number) < 9007199254740992.0)
            return std::size_t(std::to_chars(buffer, end, number, std::chars_format::fixed).ptr - buffer);
        // Beyond 2^53 the exact expansion carries digits that say nothing; write the shortest
        // significant digits that read back, then zeros up to the decimal point.
        char scientific[40];
        char *last = std::to_chars(scientific, scientific + sizeof scientific, number, std::chars_format::scientific).ptr;
        char *e = static_cast<char *>(std::memchr(scientific, 'e', std::size_t(last - scientific)));
        int exponent = 0;
        // from_chars does not accept a leading plus sign, so the plus is skipped.
        std::from_chars(e + (e[1] == '+' ? 2 : 1), last, exponent);
        char *out = buffer;
        int digitCount = 0;
        for (char *p = scientific; p < e; ++p) {
            if (*p == '-' || (*p >= '0' && *p <= '9')) {
                *out++ = *p;
                digitCount += *p != '-';
            }
        }
        // The significant digits fill places exponent down to exponent−digitCount+1, and the zeros
        // carry on down to place 0. Example: 2^60 has the shortest form "1.152921504606847e+18",
        // which has 16 digits and exponent 18. Three zeros are added, giving
        // "1152921504606847000".
        for (int i = digitCount; i <= exponent; ++i)
            *out++ = '0';
        return std::size_t(out - buffer);
    }
    // With no format given, to_chars picks the shortest form that reads back, and it may be
    // scientific.
    char *last = std::to_chars(buffer, end, number).ptr;
    char *exponent = static_cast<char *>(std::memchr(buffer, 'e', std::size_t(last - buffer)));
    if (!exponent)
        return std::size_t(last - buffer);
    char *digits = exponent + 1;
    char *out = digits;
    // For a minus sign, writing starts after it, so the sign stays. For a plus sign, out stays on
    // it so that the digits write over it. Leading zeros are then dropped, keeping at least one
    // digit: "1e-07" becomes "1e-7".
    if (*digits == '-')
        out = ++digits;
    else if (*digits == '+')
        ++digits;
    while (digits + 1 < last && *digits == '0')
        ++digits;
    while (digits < last)
        *out++ = *digits++;
    return std::size_t(out - buffer);
}

void appendNumber(std::string &out, double number)
{
    char buffer[400];
    out.append(buffer, formatNumber(buffer, number));
}

} // namespace

std::size_t jsonStringLength(std::string_view text)
{
    // Two quotation marks plus one byte for each input byte; each escape then adds its extra
    // length.
    std::size_t length = text.size() + 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!needsEscape(text[i])) [[likely]]
            continue;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xED) {
            if (loneSurrogateAt(text, i)) {
                length += 6 - 3;
                i += 2;
            }
            continue;
        }
        length += escapeLength(c) - 1;
    }
    return length;
}

void appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    // plainStart is the first byte not yet copied, so unescaped runs are appended whole between
    // escapes.
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!needsEscape(text[i])) [[likely]]
            continue;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xED) {
            const unsigned unit = loneSurrogateAt(text, i);
            if (!unit)
                continue;
            out.append(text.data() + plainStart, i - plainStart);
            out += "\\u";
            // Four lowercase hex digits, most significant first: 0xD800 is written as "d800".
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(hex[(unit >> shift) & 0xF]);
            i += 2;
            plainStart = i + 1;
            continue;
        }
        out.append(text.data() + plainStart, i - plainStart);
        plainStart = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.append(text.data() + plainStart, text.size() - plainStart);
    out.push_back('"');
}

std::size_t jsonLength(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Missing:
        return 0;
    case Value::Kind::Null:
        return 4;
    case Value::Kind::Bool:
        return value.toBool() ? 4 : 5;
    case Value::Kind::Number: {
        char buffer[400];
        return formatNumber(buffer, value.toNumber());
    }
    case Value::Kind::String:
        return jsonStringLength(value.toStdString());
    case Value::Kind::Array: {
        std::size_t length = 2;
        for (const Value &item : value.items())
            length += item.isMissing() ? 4 : jsonLength(item);
        // One comma between each pair of items; missing items count too, since they are written as
        // null.
        if (value.size() > 1)
            length += value.size() - 1;
        return length;
    }
    case Value::Kind::Object: {
        std::size_t length = 2;
        std::size_t written = 0;
        for (const Member &member : value.members()) {
            if (member.second.isMissing())
                continue;
            length += jsonStringLength(member.first) + 1 + jsonLength(member.second);
            ++written;
        }
        // Commas are counted only between members that are written, matching appendJson.
        if (written > 1)
            length += written - 1;
        return length;
    }
    }
    return 0;
}

void appendJson(std::string &out, const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Missing:
        return;
    case Value::Kind::Null:
        out += "null";
        return;
    case Value::Kind::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case Value::Kind::Number:
        appendNumber(out, value.toNumber());
        return;
    case Value::Kind::String:
        appendJsonString(out, value.toStdString());
        return;
    case Value::Kind::Array: {
        out.push_back('[');
        bool first = true;
        for (const Value &item : value.items()) {
            if (!first)
                out.push_back(',');
            first = false;
            // A missing array element has no text of its own; JSON writes null in its place.
            if (item.isMissing())
                out += "null";
            else
                appendJson(out, item);
        }
        out.push_back(']');
        return;
    }
    case Value::Kind::Object: {
        out.push_back('{');
        bool first = true;
        for (const Member &member : value.members()) {
            if (member.second.isMissing())
                continue;
            if (!first)
                out.push_back(',');
            first = false;
            appendJsonString(out, member.first);
            out.push_back(':');
            appendJson(out, member.second);
        }
        out.push_back('}');
        return;
    }
    }
}

std::string writeJson(const Value &value)
{
    std::string out;
    // jsonLength gives the exact length of the text, so the string is allocated once before
    // appending.
    out.reserve(jsonLength(value));
    appendJson(out, value);
    return out;
}

} // namespace rq::core
