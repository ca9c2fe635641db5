/*
 * Tests strict Base64 decoding against a table of accepted and refused texts, where refusal shows
 * as an empty optional. It also checks that a data URL built by makeDataUrl parses back to the
 * same MIME type and bytes, and that a bad payload or a missing data: prefix is refused.
 */
#include "ui/core/Base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using rq::core::decodeBase64;

TEST(Base64, DecodesStrictPaddedTextAndRefusesEverythingElse)
{
    const struct
    {
        std::string text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"", QByteArray()},
        {"TWFu", QByteArray("Man")},
        {"TWE=", QByteArray("Ma")},
        {"TQ==", QByteArray("M")},
        {"+/+/", QByteArray("\xfb\xff\xbf")},
        {"TWF", std::nullopt},   // not a whole quantum
        {"TW=u", std::nullopt},  // padding inside
        {"TW*u", std::nullopt},  // outside the alphabet
        {"TWFu\n", std::nullopt}, // no blanks or line breaks
        {"-_-_", std::nullopt},  // the URL-safe alphabet is another one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeBase64(c.text), c.bytes);
    }
}

TEST(Base64, DataUrlsRoundTripAnyBytes)
{
    QByteArray bytes;
    // Because 7 and 256 share no factor, i * 7 cast to char runs through every byte value within
    // the first 256 steps, zero and high-bit bytes included.
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i * 7));
    const auto parts = rq::core::parseDataUrl(rq::core::makeDataUrl("image/png", bytes));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->mimeType, "image/png");
    EXPECT_EQ(parts->bytes, bytes);
    EXPECT_FALSE(rq::core::parseDataUrl("data:image/png;base64,%%%%"));
    EXPECT_FALSE(rq::core::parseDataUrl("image/png;base64,TWFu"));
}
