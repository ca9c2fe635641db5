#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <string>

namespace rq::testing {

// A small ZIP writer for archives that the program's own writer never makes.
struct ZipEntryPlan
{
    std::string name;
    QByteArray content;
    std::uint16_t method = 8; // 0 stored, 8 deflated; any other value is written as is (stored bytes)
    bool wrongCrc = false;
    std::int64_t uncompressedSizeDelta = 0; // a lie about the size, in both headers
    bool zip64Sizes = false; // sizes marked 0xFFFFFFFF and given in a ZIP64 extra field
    // A directory entry without data of its own, pointing at the local header and the data of the
    // earlier entry of that index (whose content it should then name too, for its sizes and CRC).
    int sharesDataOf = -1;
};

struct ZipPlan
{
    QList<ZipEntryPlan> entries;
    bool zip64 = false; // ZIP64 end record and locator, with the classic fields marked
    QByteArray comment = {};
};

QByteArray makeZip(const ZipPlan &plan);

} // namespace rq::testing
