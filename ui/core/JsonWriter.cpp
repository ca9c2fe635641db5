#include "ui/core/Json.h"

#include <charconv>
#include <cmath>

namespace rq::core {

namespace {

void appendEscapedString(std::string &out, const std::string &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plainStart = 0;
    auto flushPlain = [&](std::size_t end) { out.append(text, plainStart, end - plainStart); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        flushPlain(i);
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
    flushPlain(text.size());
    out.push_back('"');
}

void appendNumber(std::string &out, double number)
{
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[400];
    const bool integral = number == std::trunc(number);
    const auto result = integral ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed)
                                 : std::to_chars(buffer, buffer + sizeof buffer, number);
    if (integral && number == 0) {
        out.push_back('0'); // negative zero is written as 0
        return;
    }
    out.append(buffer, result.ptr);
}

} // namespace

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
        appendEscapedString(out, value.toStdString());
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
            appendEscapedString(out, member.first);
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
    appendJson(out, value);
    return out;
}

} // namespace rq::core
