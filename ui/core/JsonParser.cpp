#include "ui/core/Json.h"
#include "ui/core/LargePageBuffers.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace rq::core {

namespace {

// Adds members in text order; a repeated key keeps its first place and takes the last value.
class MemberCollector
{
public:
    void add(std::string_view key, Value value)
    {
        if (m_index.empty() && m_members.size() < 32) {
            for (Member &member : m_members) {
                if (member.first == key) {
                    member.second = std::move(value);
                    return;
                }
            }
            m_members.emplace_back(std::string(key), std::move(value));
            if (m_members.size() == 32) {
                for (std::size_t i = 0; i < m_members.size(); ++i)
                    m_index.emplace(m_members[i].first, i);
            }
            return;
        }
        auto found = m_index.find(std::string(key));
        if (found != m_index.end()) {
            m_members[found->second].second = std::move(value);
            return;
        }
        m_index.emplace(std::string(key), m_members.size());
        m_members.emplace_back(std::string(key), std::move(value));
    }
    Members take() { return std::move(m_members); }

private:
    Members m_members;
    std::unordered_map<std::string, std::size_t> m_index;
};

Value convertElement(simdjson::dom::element element);

Value convertObject(simdjson::dom::object object)
{
    MemberCollector members;
    for (auto field : object)
        members.add(field.key, convertElement(field.value));
    return Value(members.take());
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
            // The whole number token: sign, integer digits, fraction, exponent.
            std::size_t end = i + (c == '-' ? 1 : 0);
            const std::size_t digitsStart = end;
            auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
            while (isDigit(end))
                ++end;
            const std::size_t integerDigits = end - digitsStart;
            bool plainInteger = true;
            if (end < text.size() && text[end] == '.') {
                plainInteger = false;
                ++end;
                while (isDigit(end))
                    ++end;
            }
            if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
                plainInteger = false;
                ++end;
                if (end < text.size() && (text[end] == '+' || text[end] == '-'))
                    ++end;
                while (isDigit(end))
                    ++end;
            }
            out.append(text.substr(i, end - i));
            if (plainInteger && integerDigits > 18)
                out.append(".0");
            i = end;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// Appends bytes as UTF-8 text, every invalid byte sequence as U+FFFD. A sequence cut off at the
// end of `bytes` counts as invalid, so bytes that end at an ASCII byte decode alike whether they
// are given whole or in pieces split there.
void appendUtf8Lossy(std::string &out, std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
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
}

// A count as people write it: "2,000,000".
std::string withThousands(std::size_t count)
{
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

// The first quotation mark, backslash or control character from `at` on, or `end`: the end of the
// plain run of a string. Sixteen bytes at a time where the processor allows.
const char *endOfPlainRun(const char *at, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
        if (const int mask = _mm_movemask_epi8(special))
            return at + __builtin_ctz(unsigned(mask));
        at += 16;
    }
#endif
    while (at < end && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20)
        ++at;
    return at;
}

// A reader of valid UTF-8 JSON text that builds the value tree in one pass, copying each string
// straight out of the text. It also takes what the fast parser refuses: a \u escape of a UTF-16
// surrogate that has no partner is kept as its three-byte generalised UTF-8 form, which the writer
// turns back into the same escape.
//
// When asked, it gives the pages of the text that it has read back to the system as it moves on,
// so a large project is not held twice while it is parsed; it takes text that is not valid UTF-8
// as decodeUtf8Lossy would turn it, decoding string by string (outside strings only ASCII is
// JSON, and an invalid byte is an unexpected token either way); and it refuses a text of more
// than `valueLimit` values before their tree takes the memory.
struct ParserOptions
{
    bool releaseRead = false;
    bool lossy = false;
    std::size_t valueLimit = SIZE_MAX;
};

class SurrogateTolerantParser
{
public:
    explicit SurrogateTolerantParser(std::string_view text, ParserOptions options = {})
        : m_text(text), m_options(options)
    {
    }

    Value parseDocument()
    {
        skipBlanks();
        Value value = parseValue(0);
        skipBlanks();
        if (m_at != m_text.size())
            fail();
        return value;
    }

private:
    static constexpr int maximumDepth = 1024;
    static constexpr std::size_t releaseStep = 4 << 20;
    std::string_view m_text;
    std::size_t m_at = 0;
    ParserOptions m_options;
    std::size_t m_values = 0;
    std::size_t m_released = 0; // bytes from the start of the text already given back

    // Gives back the whole pages of the text before the reading position.
    void releaseRead()
    {
#if defined(__unix__)
        if (!m_options.releaseRead || m_at < m_released + releaseStep)
            return;
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(m_text.data());
        const std::uintptr_t from = (start + m_released + page - 1) / page * page;
        const std::uintptr_t to = (start + m_at) / page * page;
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
        m_released = m_at;
#endif
    }

    // Copies the plain run of a string that starts at the reading position and moves past it. A long
    // string (a picture or a document) gets its memory whole. When the text is given back as it is
    // read, a long run is copied a few megabytes at a time and the string's pages are backed as it
    // fills, so that a string of a gigabyte never stands in memory beside a whole copy of itself;
    // otherwise they are backed at once.
    void appendPlainRun(std::string &out, const char *run, std::size_t length)
    {
        if (out.empty() && length > out.capacity()) {
            out.reserve(length);
            if (m_options.releaseRead)
                adviseLargePages(out.data(), out.capacity());
            else
                prepareLargeBuffer(out.data(), out.capacity());
        }
        if (m_options.lossy) {
            // Whole, since a piece could end inside a character.
            appendUtf8Lossy(out, std::string_view(run, length));
            m_at += length;
            releaseRead();
            return;
        }
        const std::size_t piece = m_options.releaseRead ? releaseStep : length;
        for (std::size_t done = 0; done < length;) {
            const std::size_t step = std::min(piece, length - done);
            out.append(run + done, step);
            done += step;
            m_at += step;
            releaseRead();
        }
    }

    [[noreturn]] void fail(const char *message = "Unexpected token in JSON text") const
    {
        throw JsonParseError(m_at >= m_text.size() ? "Unexpected end of JSON input" : message);
    }
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    void skipBlanks()
    {
        while (m_at < m_text.size()
               && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }
    void expectWord(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            fail();
        m_at += word.size();
    }

    Value parseValue(int depth)
    {
        if (depth > maximumDepth)
            throw JsonParseError("JSON text is nested too deeply");
        if (++m_values > m_options.valueLimit)
            throw JsonTooLargeError("the file holds more than " + withThousands(m_options.valueLimit)
                                    + " values, far more than any project");
        switch (peek()) {
        case '{': return parseObject(depth);
        case '[': return parseArray(depth);
        case '"': return Value(parseString());
        case 't': expectWord("true"); return Value(true);
        case 'f': expectWord("false"); return Value(false);
        case 'n': expectWord("null"); return Value(nullptr);
        default: return parseNumber();
        }
    }

    Value parseObject(int depth)
    {
        ++m_at;
        MemberCollector members;
        skipBlanks();
        if (peek() == '}') {
            ++m_at;
            return Value(members.take());
        }
        for (;;) {
            skipBlanks();
            if (peek() != '"')
                fail();
            std::string key = parseString();
            skipBlanks();
            if (peek() != ':')
                fail();
            ++m_at;
            skipBlanks();
            members.add(key, parseValue(depth + 1));
            skipBlanks();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            if (peek() != '}')
                fail();
            ++m_at;
            return Value(members.take());
        }
    }

    Value parseArray(int depth)
    {
        ++m_at;
        Array items;
        skipBlanks();
        if (peek() == ']') {
            ++m_at;
            return Value(std::move(items));
        }
        for (;;) {
            skipBlanks();
            items.push_back(parseValue(depth + 1));
            skipBlanks();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            if (peek() != ']')
                fail();
            ++m_at;
            return Value(std::move(items));
        }
    }

    Value parseNumber()
    {
        const std::size_t start = m_at;
        auto digits = [&] {
            const std::size_t from = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
                ++m_at;
            return m_at - from;
        };
        if (peek() == '-')
            ++m_at;
        if (peek() == '0')
            ++m_at;
        else if (digits() == 0)
            fail();
        if (peek() == '.') {
            ++m_at;
            if (digits() == 0)
                fail();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (digits() == 0)
                fail();
        }
        const std::string_view token = m_text.substr(start, m_at - start);
        double number = 0;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), number);
        if (result.ec == std::errc::result_out_of_range && result.ptr == token.data() + token.size()
            && tooSmallForADouble(token))
            return Value(token.front() == '-' ? -0.0 : 0.0);
        if (result.ec != std::errc() || result.ptr != token.data() + token.size())
            throw JsonParseError("JSON text holds a number that cannot be read");
        return Value(number);
    }

    // Whether a number that no double can hold lies below the smallest one rather than above the
    // largest: the place of its first significant digit plus its exponent is negative. Such a number
    // reads as zero, as the fast parser reads it; one too large is refused.
    static bool tooSmallForADouble(std::string_view token)
    {
        auto isDigit = [&](std::size_t k) { return k < token.size() && token[k] >= '0' && token[k] <= '9'; };
        std::size_t i = token.front() == '-' ? 1 : 0;
        // The power of ten of the first significant digit: 2 for "123", -3 for "0.00123".
        long long place = 0;
        bool significant = false;
        for (; isDigit(i); ++i) {
            if (!significant && token[i] != '0') {
                significant = true;
                place = -1;
            }
            if (significant)
                ++place;
        }
        if (i < token.size() && token[i] == '.') {
            long long zeros = 0;
            for (++i; isDigit(i); ++i) {
                if (significant)
                    continue;
                if (token[i] != '0') {
                    significant = true;
                    place = -(zeros + 1);
                } else {
                    ++zeros;
                }
            }
        }
        if (!significant)
            return true;
        long long exponent = 0;
        bool negative = false;
        if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
            ++i;
            if (i < token.size() && (token[i] == '+' || token[i] == '-'))
                negative = token[i++] == '-';
            for (; i < token.size(); ++i)
                exponent = std::min<long long>(exponent * 10 + (token[i] - '0'), 1'000'000'000);
        }
        return place + (negative ? -exponent : exponent) < 0;
    }

    unsigned readHex4()
    {
        if (m_at + 4 > m_text.size())
            fail();
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                throw JsonParseError("JSON text holds a string that cannot be read");
        }
        return value;
    }

    static void appendCodePoint(std::string &out, unsigned cp)
    {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    std::string parseString()
    {
        ++m_at; // the opening quotation mark
        std::string out;
        for (;;) {
            if (m_at >= m_text.size())
                fail();
            const auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"') {
                ++m_at;
                return out;
            }
            if (c < 0x20)
                throw JsonParseError("JSON text holds a string that cannot be read");
            if (c != '\\') {
                const char *run = m_text.data() + m_at;
                const char *runEnd = endOfPlainRun(run, m_text.data() + m_text.size());
                appendPlainRun(out, run, std::size_t(runEnd - run));
                continue;
            }
            ++m_at;
            const char e = peek();
            ++m_at;
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                unsigned cp = readHex4();
                if (cp >= 0xD800 && cp <= 0xDBFF && m_text.substr(m_at, 2) == "\\u") {
                    const std::size_t save = m_at;
                    m_at += 2;
                    const unsigned low = readHex4();
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_at = save; // the next escape stands on its own
                }
                appendCodePoint(out, cp);
                break;
            }
            default:
                throw JsonParseError("JSON text holds a string that cannot be read");
            }
        }
    }
};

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
    if (code == simdjson::STRING_ERROR)
        return SurrogateTolerantParser(text).parseDocument();
    if (code != simdjson::SUCCESS)
        throw JsonParseError(describeError(code));
    return convertElement(root);
}

Value parseJsonInPlace(const char *data, std::size_t length, ReadBytes readBytes)
{
    std::string_view text(data, length);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    ParserOptions options;
    options.releaseRead = readBytes == ReadBytes::Released;
    options.lossy = !simdjson::validate_utf8(text.data(), text.size());
    options.valueLimit = maximumFileValues;
    return SurrogateTolerantParser(text, options).parseDocument();
}

std::string decodeUtf8Lossy(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (simdjson::validate_utf8(bytes.data(), bytes.size()))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    appendUtf8Lossy(out, bytes);
    return out;
}

} // namespace rq::core
