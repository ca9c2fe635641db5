#include "ui/core/Json.h"

#include <simdjson.h>

#include <string>
#include <unordered_map>

namespace rq::core {

namespace {

Value convertElement(simdjson::dom::element element);

Value convertObject(simdjson::dom::object object)
{
    Members members;
    members.reserve(object.size());
    // Repeated keys keep their first place and take the last value, as JSON readers customarily do.
    std::unordered_map<std::string_view, std::size_t> indexByKey;
    for (auto field : object) {
        const std::string_view key = field.key;
        if (members.size() < 32 && indexByKey.empty()) {
            bool replaced = false;
            for (Member &member : members) {
                if (member.first == key) {
                    member.second = convertElement(field.value);
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                members.emplace_back(std::string(key), convertElement(field.value));
            continue;
        }
        if (indexByKey.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i)
                indexByKey.emplace(members[i].first, i);
        }
        auto [it, inserted] = indexByKey.emplace(key, members.size());
        if (inserted)
            members.emplace_back(std::string(key), convertElement(field.value));
        else
            members[it->second].second = convertElement(field.value);
    }
    // Keys in the map point into the parser's buffer, which outlives this function.
    return Value(std::move(members));
}

Value convertElement(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return Value(nullptr);
    case element_type::BOOL:
        return Value(bool(element.get_bool().value_unsafe()));
    case element_type::INT64:
        return Value(double(element.get_int64().value_unsafe()));
    case element_type::UINT64:
        return Value(double(element.get_uint64().value_unsafe()));
    case element_type::DOUBLE:
        return Value(element.get_double().value_unsafe());
    case element_type::STRING:
        return Value(std::string(element.get_string().value_unsafe()));
    case element_type::ARRAY: {
        Array items;
        simdjson::dom::array array = element.get_array().value_unsafe();
        items.reserve(array.size());
        for (simdjson::dom::element item : array)
            items.push_back(convertElement(item));
        return Value(std::move(items));
    }
    case element_type::OBJECT:
        return convertObject(element.get_object().value_unsafe());
    }
    return Value(nullptr);
}

std::string describeError(simdjson::error_code code)
{
    switch (code) {
    case simdjson::EMPTY:
        return "Unexpected end of JSON input";
    case simdjson::UTF8_ERROR:
        return "JSON text is not valid UTF-8";
    case simdjson::DEPTH_ERROR:
        return "JSON text is nested too deeply";
    case simdjson::NUMBER_ERROR:
        return "JSON text holds a number that cannot be read";
    case simdjson::STRING_ERROR:
    case simdjson::UNCLOSED_STRING:
        return "JSON text holds a string that cannot be read";
    default:
        return "Unexpected token in JSON text";
    }
}

// The parser refuses integers beyond 64 bits, which JSON allows and the writer produces for large
// whole numbers. Giving each such integer a fraction makes it a double that the parser reads.
std::string widenLongIntegers(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            if (c == '\\' && i + 1 < text.size()) {
                out.push_back(text[i + 1]);
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + (c == '-' ? 1 : 0);
            const std::size_t digitsStart = end;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            out.append(text.substr(i, end - i));
            const bool fractionFollows = end < text.size() && (text[end] == '.' || text[end] == 'e' || text[end] == 'E');
            if (!fractionFollows && end - digitsStart > 18)
                out.append(".0");
            i = end;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

} // namespace

Value parseJson(std::string_view text)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code code = parser.parse(simdjson::padded_string(text)).get(root);
    std::string widened;
    if (code == simdjson::NUMBER_ERROR) {
        widened = widenLongIntegers(text);
        if (widened.size() != text.size())
            code = parser.parse(simdjson::padded_string(widened)).get(root);
    }
    if (code != simdjson::SUCCESS)
        throw JsonParseError(describeError(code));
    return convertElement(root);
}

Value parseJsonInPlace(const char *data, std::size_t length)
{
    static_assert(jsonPadding >= simdjson::SIMDJSON_PADDING);
    std::string_view text(data, length);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code code = parser.parse(text.data(), text.size(), false).get(root);
    if (code == simdjson::UTF8_ERROR)
        return parseJson(decodeUtf8Lossy(text));
    if (code == simdjson::NUMBER_ERROR)
        return parseJson(text);
    if (code != simdjson::SUCCESS)
        throw JsonParseError(describeError(code));
    return convertElement(root);
}

std::string decodeUtf8Lossy(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (simdjson::validate_utf8(bytes.data(), bytes.size()))
        return std::string(bytes);

    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size() + 16);
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    auto isContinuation = [&](std::size_t k) { return k < n && (byteAt(k) & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char c = byteAt(i);
        std::size_t length = 0;
        if (c < 0x80) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4;
        // Take the longest valid prefix of a sequence, as the WHATWG decoder does: one U+FFFD for
        // each maximal invalid subpart.
        std::size_t valid = length ? 1 : 0;
        if (length) {
            unsigned char lower = 0x80, upper = 0xBF;
            if (c == 0xE0) lower = 0xA0;
            if (c == 0xED) upper = 0x9F;
            if (c == 0xF0) lower = 0x90;
            if (c == 0xF4) upper = 0x8F;
            if (i + 1 < n && byteAt(i + 1) >= lower && byteAt(i + 1) <= upper) {
                valid = 2;
                while (valid < length && isContinuation(i + valid))
                    ++valid;
            }
        }
        if (length && valid == length) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append(replacement);
            i += valid ? valid : 1;
        }
    }
    return out;
}

} // namespace rq::core
