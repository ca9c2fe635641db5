// The project file reader: the archive step and the plain-JSON fallback, as an opened file goes
// through them. An archive that opens as a current project must save and open again unchanged.
#include "fuzz/FuzzSupport.h"

#include "ui/core/Json.h"
#include "ui/project/ProjectFile.h"

#include <optional>
#include <string_view>

using namespace rq;

namespace {

bool isCurrentProject(const core::Value &value)
{
    const core::Value &version = value["version"];
    return value.isObject() && version.isNumber() && version.toNumber() == 2;
}

void checkSaveAndReopen(const core::Value &record)
{
    const QDateTime stamp(QDate(2026, 12, 14), QTime(13, 45, 58));
    const QByteArray saved = project::encodeProjectFile(record, stamp);
    const std::optional<core::Value> reopened = project::readProjectArchive(saved);
    fuzz::check(reopened.has_value(), "a saved project opens");
    fuzz::check(project::encodeProjectFile(*reopened, stamp) == saved, "a reopened project saves the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    try {
        if (const std::optional<core::Value> archived = project::readProjectArchive(bytes)) {
            if (isCurrentProject(*archived))
                checkSaveAndReopen(*archived);
            return 0;
        }
        // The fallback parses the text where it lies, as the host read it.
        core::parseJsonInPlace(reinterpret_cast<const char *>(data), size);
    } catch (const core::JsonParseError &) {
        // not JSON, or far more values than a project holds: the open fails with the message
    }
    return 0;
}
