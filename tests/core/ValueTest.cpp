/*
 * Checks that Value::with and Value::merged leave the original untouched and keep key order: a
 * replaced key keeps its place and new keys go last. Also checks that compact JSON text survives a
 * parse and write unchanged.
 */
#include "ui/core/Json.h"
#include "ui/core/Value.h"

#include <gtest/gtest.h>

using rq::core::Value;

TEST(Value, WithReplacesInPlaceAndAppendsNewKeysLast)
{
    const Value record = Value::object({{"a", 1}, {"b", "x"}});
    const Value changed = record.with("a", 2).with("c", true);
    EXPECT_EQ(rq::core::writeJson(changed), R"({"a":2,"b":"x","c":true})");
    EXPECT_EQ(rq::core::writeJson(record), R"({"a":1,"b":"x"})");
    // Equal identities show that the untouched "b" member is the same value in both records, not
    // one built again.
    EXPECT_EQ(changed["b"].identity(), record["b"].identity());
}

TEST(Value, MergeKeepsHeldOrderThenAppendsPartOrder)
{
    const Value held = Value::object({{"theme", "dark"}});
    const Value merged = held.merged(Value::object({{"fontSize", 18}, {"theme", "light"}}));
    // "theme" keeps its first place from the held object but takes the part's value; "fontSize" is
    // new, so it goes last.
    EXPECT_EQ(rq::core::writeJson(merged), R"({"theme":"light","fontSize":18})");
}

TEST(Json, RoundTripsCompactText)
{
    const std::string text = R"({"version":2,"n":0.1,"big":12345678901234,"s":"a\"\\\n\u0001₹","l":[null,false]})";
    EXPECT_EQ(rq::core::writeJson(rq::core::parseJson(text)), text);
}
