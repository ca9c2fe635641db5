#pragma once

#include "ui/core/Value.h"
#include "ui/platform/HostOperations.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

namespace rq::project {

// A project file that cannot be written; what() is the message shown after "Failed to save file: ".
class ProjectFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a project file: a ZIP archive whose single deflated entry "project.json" holds the
// version number 2 followed by the record's keys. Stamped with the given local time.
// Throws ProjectFileError("date not in range 1980-2099").
QByteArray encodeProjectFile(const core::Value &record, const QDateTime &localTime = QDateTime::currentDateTime());

// The archive step of decodeProjectFile alone: the parsed "project.json" of a readable project
// archive, or nullopt for anything else (not a ZIP, damaged, no such entry, not JSON). Throws
// core::JsonTooLargeError for an entry of more values than any project holds.
std::optional<core::Value> readProjectArchive(QByteArrayView bytes);

// Reads a path as a whole, as bytes and as text; the host's readFileBytes and readFileText in the
// program.
using BytesReader = std::function<QCoro::Task<QByteArray>(QString path)>;
using TextReader = std::function<QCoro::Task<platform::FileText>(QString path)>;
struct ProjectFileReaders
{
    BytesReader readBytes;
    TextReader readText;
};
ProjectFileReaders hostFileReaders();

// The parsed project value of a file's bytes. When the bytes are not a readable project archive,
// the same path is read again as text and parsed as plain JSON; a failure of that read or parse
// is thrown (HostError from the reader, core::JsonParseError from the parse). A record of more
// values than any project holds is refused at once with core::JsonTooLargeError, whether it came
// from the archive or from the plain text.
//
// An entry whose CRC-32 is not the archive's was either stored with a wrong CRC or read while
// another program was writing the file, and may then be a mix of two versions: the file is read
// once more, a quarter of a second later. A second read that matches opens; one with the same wrong
// CRC shows the file is not changing, and opens as it is; one that differs again is refused with
// HostError, the file being written meanwhile.
//
// Inflating and parsing run on a worker thread, so the window goes on answering however long they
// take. The file's bytes are let go as soon as the entry is inflated, and the text is parsed as it
// was read, without a copy.
QCoro::Task<core::Value> decodeProjectFile(QString path, QByteArray bytes, ProjectFileReaders readers);

} // namespace rq::project
