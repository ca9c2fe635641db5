// The JSON parser, both entry points: they must agree, and what parses must write compact text that
// parses back to the same value and the same text.
#include "fuzz/FuzzSupport.h"

#include "ui/core/Json.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

using namespace rq;

namespace {

// Turns a JsonParseError into an empty result, so a refusal can be compared with the in-place
// parser's refusal instead of ending the run.
std::optional<core::Value> parsed(std::string_view text)
{
    try {
        return core::parseJson(text);
    } catch (const core::JsonParseError &) {
        return std::nullopt;
    }
}

std::optional<core::Value> parsedInPlace(const std::uint8_t *data, std::size_t size)
{
    // The in-place parser gets a writable copy that is core::jsonPadding bytes longer than the
    // input, with the extra bytes zeroed, so nothing past the input is left uninitialised.
    std::unique_ptr<char[]> padded(new char[size + core::jsonPadding]);
    std::memcpy(padded.get(), data, size);
    std::memset(padded.get() + size, 0, core::jsonPadding);
    try {
        return core::parseJsonInPlace(padded.get(), size);
    } catch (const core::JsonParseError &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The string parser reads the lossy UTF-8 decoding while the in-place parser reads the raw
    // bytes, so the checks below also require both to handle invalid UTF-8 the same way.
    const std::string text = core::decodeUtf8Lossy(std::string_view(reinterpret_cast<const char *>(data), size));
    const std::optional<core::Value> value = parsed(text);
    const std::optional<core::Value> inPlace = parsedInPlace(data, size);
    fuzz::check(value.has_value() == inPlace.has_value(), "both parsers accept the same texts");
    if (!value)
        return 0;
    fuzz::check(*value == *inPlace, "both parsers read the same value");

    const std::string written = core::writeJson(*value);
    // jsonLength must predict exactly how many bytes writeJson produces for the same value.
    fuzz::check(written.size() == core::jsonLength(*value), "jsonLength is the written length");
    const std::optional<core::Value> reread = parsed(written);
    fuzz::check(reread.has_value(), "written JSON parses");
    fuzz::check(*reread == *value, "written JSON reads back as the same value");
    // After one round the text no longer changes, so writing it again and again yields the same
    // bytes.
    fuzz::check(core::writeJson(*reread) == written, "written JSON is written again unchanged");
    return 0;
}
