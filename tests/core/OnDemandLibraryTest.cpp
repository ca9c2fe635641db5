/*
 * Tests OnDemandLibrary against the zlib library named by RQ_ZLIB_LIBRARY. function<T> returns a
 * pointer typed like the declared zlib function, and symbol returns a raw address that must agree
 * across threads looking it up at once. A missing library or symbol raises LibraryUnavailable,
 * whose message names the feature given to the constructor.
 */
#include "ui/core/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace rq::core {
namespace {

// Runs the step and returns the LibraryUnavailable message, or an empty string if nothing was
// thrown; any other exception passes through.
std::string messageOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const LibraryUnavailable &e) {
        return e.what();
    }
    return {};
}

TEST(OnDemandLibraryTest, FunctionsAreReachedWithTheirDeclaredTypes)
{
    OnDemandLibrary zlib(QStringLiteral(RQ_ZLIB_LIBRARY), QStringLiteral("Checking archives"));
    auto *version = zlib.function<decltype(zlibVersion)>("zlibVersion");
    ASSERT_NE(version, nullptr);
    // Only the first two characters of the version are compared, so the loaded library may differ
    // from the headers in its minor version.
    EXPECT_EQ(std::string(version()).substr(0, 2), std::string(ZLIB_VERSION).substr(0, 2));
    auto *crc = zlib.function<decltype(crc32)>("crc32");
    const unsigned char bytes[] = "123456789";
    EXPECT_EQ(crc(0, bytes, 9), 0xCBF43926u); // the check value of CRC-32
}

TEST(OnDemandLibraryTest, ThreadsLoadingAtOnceAllGetTheFunction)
{
    OnDemandLibrary zlib(QStringLiteral(RQ_ZLIB_LIBRARY), QStringLiteral("Checking archives"));
    std::vector<void *> found(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = zlib.symbol("adler32"); });
    for (std::thread &t : threads)
        t.join();
    for (void *address : found)
        EXPECT_EQ(address, found.front());
    EXPECT_NE(found.front(), nullptr);
}

TEST(OnDemandLibraryTest, AMissingLibraryOrSymbolIsReportedWithWhatNeedsIt)
{
    OnDemandLibrary absent(QStringLiteral("libreelquill-absent.so.7"), QStringLiteral("Exporting a PDF"));
    const std::string missingLibrary = messageOf([&] { absent.symbol("HPDF_New"); });
    EXPECT_NE(missingLibrary.find("Exporting a PDF needs the library libreelquill-absent.so.7"), std::string::npos)
        << missingLibrary;
    // Asked again, it is tried again and reported again rather than taken as loaded.
    EXPECT_EQ(messageOf([&] { absent.symbol("HPDF_New"); }), missingLibrary);

    OnDemandLibrary zlib(QStringLiteral(RQ_ZLIB_LIBRARY), QStringLiteral("Checking archives"));
    const std::string missingSymbol = messageOf([&] { zlib.symbol("no_such_function"); });
    EXPECT_NE(missingSymbol.find("Checking archives needs no_such_function from the library"), std::string::npos)
        << missingSymbol;
}

} // namespace
} // namespace rq::core
