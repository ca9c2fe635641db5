/*
 * Tests how project files are written and read as single-entry ZIP archives. The writer's output
 * is checked byte by byte against the ZIP layout, inflated with libdeflate, and fed to unzip and
 * Python's zipfile. The reader is checked with archives built by makeZip, zip and Python, and with
 * damaged ones. `decode` runs decodeProjectFile with stub readers that count re-reads of the bytes
 * and fallback reads of the plain text. Those counts show which path each case took.
 */
#include "TaskOutcome.h"
#include "ZipFixture.h"

#include "tests/support/TestFiles.h"
#include "ui/core/Json.h"
#include "ui/platform/HostError.h"
#include "ui/project/ProjectFile.h"
#include "ui/project/ProjectRecord.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <libdeflate.h>

#include <gtest/gtest.h>

#include <optional>

using rq::core::Value;
using rq::core::writeJson;
using rq::testing::catching;
using rq::testing::makeZip;
using rq::testing::Outcome;
using rq::testing::ZipEntryPlan;
using rq::testing::ZipPlan;

namespace {

// The odd second is there on purpose: DOS time keeps only even seconds, so peers read 13:45:58
// back.
const QDateTime savedAt(QDate(2026, 12, 14), QTime(13, 45, 59));

// The exact entry text expected for a blank project. It is 270 bytes because the rupee sign takes
// three UTF-8 bytes.
const std::string newProjectText =
    R"({"version":2,"metadata":{"title":"Untitled Project","genre":"","duration":"","language":"",)"
    R"("currency":"₹","poster":null},"scriptContent":null,"scenes":[],"characters":[],"locations":[],)"
    R"("props":[],"moodboard":[],"checklists":[],"budget":[],"timeline":[],"documents":[]})";

// Reads a little-endian unsigned field of `width` bytes at `at`, starting from the most
// significant byte. For example, bytes bd 6d give 0x6DBD. Offsets are not bounds-checked.
std::uint32_t le(const QByteArray &bytes, int at, int width)
{
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[at + i]);
    return v;
}

// The entry's text as a separate inflater sees it.
std::string entryText(const QByteArray &file)
{
    // The compressed size is at offset 18 and the uncompressed size at offset 22 of the local
    // header. The data starts at 42, after the 30-byte header and the 12-byte name, which assumes
    // there is no extra field.
    const std::uint32_t n = le(file, 18, 4);
    const std::uint32_t u = le(file, 22, 4);
    std::string out(u, '\0');
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    // With a null actual-size pointer, libdeflate succeeds only if the stream inflates to exactly
    // `u` bytes. A size mismatch therefore fails the expectation.
    const auto result = libdeflate_deflate_decompress(d, file.constData() + 42, n, out.data(), u, nullptr);
    libdeflate_free_decompressor(d);
    EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
    return out;
}

// The counter is bumped before the throw, so a failed fallback read still counts as a read.
QCoro::Task<rq::platform::FileText> answerText(std::optional<QByteArray> text, int *calls)
{
    ++*calls;
    if (!text)
        throw rq::platform::HostError(QStringLiteral("No such file"));
    co_return rq::platform::FileText{*text};
}

QCoro::Task<QByteArray> answerBytes(QByteArray bytes, int *calls)
{
    ++*calls;
    co_return bytes;
}

struct Decoded
{
    Value value;
    int textReads = 0;
    // decodeProjectFile receives the bytes directly, so this counts only re-reads requested
    // through `readBytes`.
    int bytesReads = 0; // after the first, which the caller made
};

// Decodes bytes of a file that does not change: a read of its bytes again yields them once more;
// the fallback read yields `fallbackText` (or fails when there is none).
Decoded decode(const QByteArray &bytes, std::optional<QByteArray> fallbackText = QByteArray("not json"))
{
    Decoded decoded;
    int *textCalls = &decoded.textReads;
    int *bytesCalls = &decoded.bytesReads;
    rq::project::ProjectFileReaders readers;
    readers.readBytes = [bytes, bytesCalls](QString path) {
        EXPECT_EQ(path, QStringLiteral("/projects/a.reelquill"));
        return answerBytes(bytes, bytesCalls);
    };
    readers.readText = [fallbackText, textCalls](QString path) {
        EXPECT_EQ(path, QStringLiteral("/projects/a.reelquill"));
        return answerText(fallbackText, textCalls);
    };
    // `catching` turns a thrown error into an Outcome. Rethrowing it keeps the original exception
    // type for EXPECT_THROW and for catch clauses.
    Outcome outcome =
        QCoro::waitFor(catching(rq::project::decodeProjectFile(QStringLiteral("/projects/a.reelquill"), bytes, readers)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    decoded.value = outcome.value;
    return decoded;
}

// This text lacks most keys of a blank project. Round-trip checks against it therefore show that
// the reader adds no defaults.
const QByteArray projectJson = R"({"version":2,"metadata":{"title":"From a peer"},"characters":[]})";

} // namespace

TEST(ProjectFileWriter, NewProjectGivesTheFixedFrameAroundA270ByteEntry)
{
    const QByteArray file = rq::project::encodeProjectFile(rq::project::blankProjectData(), savedAt);
    const std::uint32_t n = le(file, 18, 4);
    // The frame is 30+12 bytes of local header and name, 46+12 of directory entry and name, and a
    // 22-byte end record: 122 bytes around the data.
    ASSERT_EQ(file.size(), qsizetype(122 + n));
    EXPECT_EQ(entryText(file), newProjectText);
    EXPECT_EQ(newProjectText.size(), 270u);
    EXPECT_EQ(le(file, 22, 4), 270u);
    EXPECT_EQ(le(file, 14, 4), libdeflate_crc32(0, newProjectText.data(), newProjectText.size()));

    // The bytes are signature, version 20, no flags, method 8 (deflate), then the DOS time and
    // date for `savedAt`.
    const QByteArray local = QByteArray::fromHex("504b0304" "1400" "0000" "0800" "bd6d" "8e5d");
    EXPECT_EQ(file.left(14), local);
    EXPECT_EQ(le(file, 26, 2), 12u);
    EXPECT_EQ(le(file, 28, 2), 0u);
    EXPECT_EQ(file.mid(30, 12), "project.json");

    const int c = 42 + int(n);
    // The central directory starts right after the data at 42+n. It repeats the method and time
    // fields of the local header.
    EXPECT_EQ(file.mid(c, 16), QByteArray::fromHex("504b0102" "14" "00" "1400" "0000" "0800" "bd6d" "8e5d"));
    EXPECT_EQ(file.mid(c + 16, 12), file.mid(14, 12)); // CRC and sizes as in the local header
    // The name length is 12. The extra, comment, disk, attribute and local-header-offset fields
    // are all zero; offset 0 points at the single local header.
    EXPECT_EQ(file.mid(c + 28, 18), QByteArray::fromHex("0c00" "0000" "0000" "0000" "0000" "00000000" "00000000"));
    EXPECT_EQ(file.mid(c + 46, 12), "project.json");

    const int e = 100 + int(n);
    // The end record sits at 100+n: 42+n up to the directory plus the 58-byte directory entry. It
    // says one entry on disk and in total.
    EXPECT_EQ(file.mid(e, 12), QByteArray::fromHex("504b0506" "0000" "0000" "0100" "0100"));
    // The directory size is 46+12 = 58. The next field is the directory's start at 42+n, and the
    // comment length is zero.
    EXPECT_EQ(le(file, e + 12, 4), 58u);
    EXPECT_EQ(le(file, e + 16, 4), 42u + n);
    EXPECT_EQ(le(file, e + 20, 2), 0u);
}

TEST(ProjectFileWriter, StampsTheLocalTimeInDosFields)
{
    const struct
    {
        QDateTime time;
        std::uint16_t dosTime;
        std::uint16_t dosDate;
    } cases[] = {
        {savedAt, 0x6DBD, 0x5D8E},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)), 0x0000, 0x0021},
        {QDateTime(QDate(2099, 12, 31), QTime(23, 59, 58)), 0xBF7D, 0xEF9F},
    };
    for (const auto &c : cases) {
        const QByteArray file = rq::project::encodeProjectFile(rq::project::blankProjectData(), c.time);
        EXPECT_EQ(le(file, 10, 2), c.dosTime) << c.time.toString().toStdString();
        EXPECT_EQ(le(file, 12, 2), c.dosDate) << c.time.toString().toStdString();
    }
    // The DOS year field counts from 1980, and this writer caps it at 2099. The days just outside
    // that range must throw ProjectFileError rather than wrap.
    for (const QDate date : {QDate(1979, 12, 31), QDate(2100, 1, 1)}) {
        try {
            (void)rq::project::encodeProjectFile(rq::project::blankProjectData(), QDateTime(date, QTime(12, 0)));
            ADD_FAILURE() << "no failure for " << date.year();
        } catch (const rq::project::ProjectFileError &error) {
            EXPECT_STREQ(error.what(), "date not in range 1980-2099");
        }
    }
}

TEST(ProjectFileWriter, VersionComesFirstOnceAndRecordOrderAndUnknownKeysStay)
{
    const Value record = Value::object({
        {"metadata", Value::object({{"title", "নতুন"}, {"x-own", true}})},
        {"scriptContent", Value::missing()},
        {"version", 7},
        {"characters", Value::array({Value::object({{"id", "1"}, {"mine", 3.25}})})},
        {"pluginData", Value::object({{"z", 1}, {"a", 2}})},
    });
    const QByteArray file = rq::project::encodeProjectFile(record, savedAt);
    // The written text shows several rules. Version is forced to 2 and put first. A missing value
    // is dropped. Other keys keep the record's order, including unsorted `z`,`a`. Unknown keys and
    // non-ASCII text survive.
    EXPECT_EQ(entryText(file), R"({"version":2,"metadata":{"title":"নতুন","x-own":true},)"
                               R"("characters":[{"id":"1","mine":3.25}],"pluginData":{"z":1,"a":2}})");
    // Offset 6 is the general-purpose flag field.
    EXPECT_EQ(le(file, 6, 2), 0u); // no UTF-8 name flag: the name is ASCII and the text raw UTF-8

    const Decoded back = decode(file);
    // Reading the file back takes the archive path; no fallback text read happens.
    EXPECT_EQ(back.textReads, 0);
    EXPECT_EQ(writeJson(back.value), entryText(file));
}

TEST(ProjectFileReader, ArchiveVariantsThatOpen)
{
    const ZipEntryPlan stored{"project.json", projectJson, 0};
    const ZipEntryPlan deflated{"project.json", projectJson, 8};
    const ZipEntryPlan extra{"notes/readme.txt", "hello hello hello hello", 8};
    const ZipEntryPlan folderCopy{"inner/project.json", "{\"version\":2,\"wrong\":true}", 0};
    ZipEntryPlan badCrc = deflated;
    badCrc.wrongCrc = true;
    const ZipEntryPlan earlier{"project.json", "{\"version\":1}", 8};
    // A UTF-8 byte-order mark before the JSON must be skipped, since the expected value equals
    // `projectJson`.
    QByteArray withBom = "\xEF\xBB\xBF" + projectJson;
    ZipEntryPlan zip64Sizes = deflated;
    zip64Sizes.zip64Sizes = true;
    // Only the entry the program uses is unpacked: what the others hold does not matter.
    const ZipEntryPlan extraText{"notes.txt", QByteArray(200'000, 'n'), 8};
    ZipEntryPlan extraClaimsMore = extraText;
    extraClaimsMore.uncompressedSizeDelta = 1;
    ZipEntryPlan extraClaimsLess = extraText;
    extraClaimsLess.uncompressedSizeDelta = -1;
    ZipEntryPlan extraClaimsTooMuch = extraText;
    extraClaimsTooMuch.uncompressedSizeDelta = 2'000'000'000;
    // Every archive below places the project entry beside a faulty or odd entry. Decoding still
    // succeeds, which shows that only `project.json` is inflated.
    QByteArray extraDamaged = makeZip({{extraText, deflated}});
    extraDamaged[45] = char(0xFF); // inside the first entry's deflate stream
    extraDamaged[46] = char(0xFF);
    // Sixteen directory entries sharing one stream of 64 MB of zeros, beside the project.
    ZipPlan sharedZeros{{ZipEntryPlan{"media/0.bin", QByteArray(64'000'000, '\0'), 8}}};
    for (int i = 1; i < 16; ++i) {
        ZipEntryPlan alias = sharedZeros.entries.front();
        alias.name = "media/" + std::to_string(i) + ".bin";
        alias.sharesDataOf = 0;
        sharedZeros.entries.append(alias);
    }
    sharedZeros.entries.append(deflated);

    const struct
    {
        const char *label;
        QByteArray file;
        // Zero for every case but the wrong CRC, where the reader asks for the bytes once more
        // before accepting them.
        int bytesReads; // a wrong CRC has the file read once more
    } cases[] = {
        {"deflated", makeZip({{deflated}}), 0},
        {"stored", makeZip({{stored}}), 0},
        {"extra entry", makeZip({{extra, deflated}}), 0},
        {"same name in a folder besides", makeZip({{folderCopy, stored}}), 0},
        {"wrong CRC", makeZip({{badCrc}}), 1},
        {"repeated name, last wins", makeZip({{earlier, deflated}}), 0},
        {"ZIP64 end record", makeZip({{extra, stored}, true}), 0},
        {"ZIP64 sizes in the extra field", makeZip({{extra, zip64Sizes}, true}), 0},
        {"archive comment", makeZip({{deflated}, false, "a comment"}), 0},
        {"byte-order mark", makeZip({{ZipEntryPlan{"project.json", withBom, 8}}}), 0},
        {"extra entry inflates short of its stated size", makeZip({{extraClaimsMore, deflated}}), 0},
        {"extra entry inflates past its stated size", makeZip({{deflated, extraClaimsLess}}), 0},
        {"extra entry claims more than its data can hold", makeZip({{extraClaimsTooMuch, deflated}}), 0},
        {"extra entry with damaged deflate data", extraDamaged, 0},
        {"sixteen entries sharing one stream of zeros", makeZip(sharedZeros), 0},
    };
    for (const auto &c : cases) {
        const Decoded decoded = decode(c.file);
        EXPECT_EQ(decoded.textReads, 0) << c.label;
        EXPECT_EQ(decoded.bytesReads, c.bytesReads) << c.label;
        EXPECT_EQ(writeJson(decoded.value), projectJson.toStdString()) << c.label;
    }
}

TEST(ProjectFileReader, ArchivesThatFallBackToThePlainTextParse)
{
    const QByteArray good = makeZip({{{"project.json", projectJson, 8}}});
    const ZipEntryPlan deflated{"project.json", projectJson, 8};
    ZipEntryPlan claimsMore = deflated;
    claimsMore.uncompressedSizeDelta = 1;
    ZipEntryPlan claimsLess = deflated;
    claimsLess.uncompressedSizeDelta = -1;
    ZipEntryPlan storedLies{"project.json", projectJson, 0};
    storedLies.uncompressedSizeDelta = 5;
    ZipEntryPlan zip64Lie = deflated;
    zip64Lie.zip64Sizes = true;
    zip64Lie.uncompressedSizeDelta = 3;
    ZipEntryPlan bomb = deflated;
    bomb.uncompressedSizeDelta = 2'000'000'000;
    QByteArray damagedData = good;
    damagedData[45] = char(0xFF); // inside the deflate stream
    damagedData[46] = char(0xFF);
    damagedData[47] = char(0xFF);
    QByteArray badLocalOffset = good;
    // The index is the directory start (size minus a 22-byte end record and one 58-byte entry)
    // plus 42. That is the low byte of the entry's local header offset, so it points the offset at
    // the wrong place.
    badLocalOffset[good.size() - 22 - 58 + 42] = char(0x70);
    QByteArray hugeDirectoryOffset = good;
    // This lands in the end record's four-byte directory offset, second byte, pushing the offset
    // far past the file's end.
    hugeDirectoryOffset[good.size() - 5] = char(0x7F);

    const struct
    {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"not an archive", "PK\x03\x04 but nothing else"},
        {"empty", ""},
        {"name in another case", makeZip({{{"Project.json", projectJson, 8}}})},
        {"only inside a folder", makeZip({{{"inner/project.json", projectJson, 8}}})},
        {"no entries", makeZip({})},
        {"unsupported method on an extra entry", makeZip({{{"a.txt", "x", 12}, deflated}})},
        {"entry that is not JSON", makeZip({{{"project.json", "{\"version\":2", 8}}})},
        {"inflates past its stated size", makeZip({{claimsLess}})},
        {"inflates short of its stated size", makeZip({{claimsMore}})},
        {"stored sizes differ", makeZip({{storedLies}})},
        {"claims more than the data can hold", makeZip({{bomb}})},
        {"damaged deflate data", damagedData},
        {"ZIP64 sizes lie", makeZip({{zip64Lie}, true})},
        {"local header offset outside", badLocalOffset},
        {"directory offset outside", hugeDirectoryOffset},
    };
    for (const auto &c : cases) {
        const Decoded decoded = decode(c.bytes, QByteArray("{\"version\":2,\"fallback\":true}"));
        EXPECT_EQ(decoded.textReads, 1) << c.label;
        EXPECT_EQ(decoded.bytesReads, 0) << c.label;
        EXPECT_TRUE(decoded.value["fallback"].toBool()) << c.label;
    }
    // Every truncation of a good archive is refused without reading outside it.
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_FALSE(rq::project::readProjectArchive(QByteArrayView(good.constData(), length))) << length;
    // An end record searched for beyond the longest possible comment is not found.
    QByteArray farEnd = good;
    // The end record is searched for only within 22 + 65535 bytes of the end, the largest comment.
    // Appending 65537 bytes pushes the real record out of that window.
    farEnd.append(QByteArray(65537, 'x'));
    EXPECT_FALSE(rq::project::readProjectArchive(farEnd));
}

TEST(ProjectFileReader, PlainJsonFallbackAndItsFailures)
{
    EXPECT_EQ(writeJson(decode("{}", QByteArray("\xEF\xBB\xBF{\"version\":2,\"t\":\"₹\"}")).value),
              R"({"version":2,"t":"₹"})");
    // A string version is kept as a string, not converted or rejected.
    EXPECT_EQ(decode("{}", QByteArray("{\"version\":\"2\",\"content\":null}")).value["version"].toStdString(), "2");
    // The text is taken as UTF-8 where it lies: invalid bytes in a string read as U+FFFD.
    EXPECT_EQ(decode("{}", QByteArray("{\"t\":\"a\xFF\xE2\x82\"}")).value["t"].toStdString(), "a\xEF\xBF\xBD\xEF\xBF\xBD");

    const QByteArray zipWithoutProject = makeZip({{{"other.json", "{}", 8}}});
    // Here the fallback text is the same archive bytes, which are not JSON. The parse error
    // propagates instead of being swallowed.
    EXPECT_THROW(decode(zipWithoutProject, zipWithoutProject), rq::core::JsonParseError);
    try {
        // With no fallback text the read throws HostError, and that host error reaches the caller
        // unchanged.
        decode(zipWithoutProject, std::nullopt);
        ADD_FAILURE() << "the failed read was not reported";
    } catch (const rq::platform::HostError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No such file"));
    }
}

namespace {

struct ToolResult
{
    int exitCode = -1;
    QByteArray output;
};

ToolResult runTool(const QString &program, const QStringList &arguments, const QString &directory = {})
{
    QProcess process;
    // Merging stderr into stdout lets failure messages reach the test output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(program, arguments);
    // On a 30-second timeout the default result is returned: exit code -1 and empty output. A
    // crash also reports -1.
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ProjectFilePeers, WrittenFilePassesUnzipAndPythonZipfile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("peer.reelquill"));
    const Value record = rq::project::blankProjectData().with("metadata", Value::object({{"title", "Ünïcode ₹"}}));
    ASSERT_TRUE(rq::testing::writeFile(path, rq::project::encodeProjectFile(record, savedAt)));

    const ToolResult unzip = runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();
    // `unzip -t` tests every entry's data and CRC without extracting.
    EXPECT_TRUE(unzip.output.contains("No errors detected")) << unzip.output.toStdString();

    const ToolResult python = runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "assert z.testzip() is None\n"
                        "i = z.getinfo('project.json')\n"
                        "assert i.date_time == (2026, 12, 14, 13, 45, 58), i.date_time\n"
                        "assert [n for n in z.namelist()] == ['project.json']\n"
                        "sys.stdout.buffer.write(z.read('project.json'))\n"),
         path});
    ASSERT_EQ(python.exitCode, 0) << python.output.toStdString();
    // Python's extracted bytes must match what libdeflate inflates from the same file.
    EXPECT_EQ(python.output.toStdString(), entryText(readFile(path)));
    EXPECT_TRUE(python.output.startsWith("{\"version\":2,\"metadata\":{\"title\":\"Ünïcode ₹\"}"));
}

TEST(ProjectFilePeers, ArchivesMadeByInfoZipAndPythonOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(rq::testing::writeFile(dir.filePath(QStringLiteral("project.json")), projectJson));
    ASSERT_TRUE(rq::testing::writeFile(dir.filePath(QStringLiteral("notes.txt")), QByteArray(5000, 'n')));

    QStringList made;
    for (const QString &level : {QStringLiteral("-0"), QStringLiteral("-6")}) {
        const QString archive = dir.filePath(QStringLiteral("zip") + level + QStringLiteral(".zip"));
        // `-X` leaves out extra file attributes. `-0` stores the entries and `-6` deflates them,
        // with `notes.txt` placed before the project.
        const ToolResult zip = runTool(QStringLiteral("zip"),
                                       {QStringLiteral("-X"), level, archive, QStringLiteral("notes.txt"),
                                        QStringLiteral("project.json")},
                                       dir.path());
        ASSERT_EQ(zip.exitCode, 0) << zip.output.toStdString();
        made << archive;
    }
    for (const QString &method : {QStringLiteral("ZIP_STORED"), QStringLiteral("ZIP_DEFLATED")}) {
        const QString archive = dir.filePath(QStringLiteral("py-") + method + QStringLiteral(".zip"));
        // Python writes a 10,240-byte binary entry in a folder ahead of the project, once stored
        // and once deflated.
        const ToolResult python = runTool(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.%1) as z:\n"
                            "    z.writestr('docs/extra.bin', bytes(range(256)) * 40)\n"
                            "    z.write(sys.argv[2], 'project.json')\n")
                 .arg(method),
             archive, dir.filePath(QStringLiteral("project.json"))});
        ASSERT_EQ(python.exitCode, 0) << python.output.toStdString();
        made << archive;
    }
    for (const QString &archive : made) {
        // Each archive from another tool must decode through the archive path without a fallback
        // read.
        const Decoded decoded = decode(readFile(archive));
        EXPECT_EQ(decoded.textReads, 0) << archive.toStdString();
        EXPECT_EQ(writeJson(decoded.value), projectJson.toStdString()) << archive.toStdString();
    }
}
