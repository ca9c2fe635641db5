#pragma once

// A long screenplay for the benchmarks: `blocks` blocks of every kind in a repeating scene.
#include "ui/core/Value.h"
#include "ui/script/ScriptDocument.h"

namespace rq::bench {

// A scene of nine blocks stands 366 px high at the default text size (twelve lines of 19.2 px and
// 136 px of collapsed margins), so a page body of 937.8 px holds about 2.56 scenes: 300 pages are
// about 6,950 blocks.
constexpr int blocksOf300Pages = 6950;

inline core::Value longScript(int blocks)
{
    static const char *kinds[] = {"sceneHeading", "action", "character", "dialogue", "character",
                                  "parenthetical", "dialogue", "action", "transition"};
    static const char *texts[] = {
        "INT. WAREHOUSE - NIGHT",
        "Rain hammers the skylights. A single bulb swings over crates stamped with faded shipping marks.",
        "MARA",
        "We were told the shipment would be here by midnight. It is past one and nobody answers.",
        "DEV",
        "(quietly)",
        "Then we wait a little longer.",
        "She paces between the crates, counting under her breath, then stops at the loading door.",
        "CUT TO:"};
    core::Array content;
    content.reserve(std::size_t(blocks) + 1);
    for (int i = 0; i < blocks; ++i) {
        const int k = i % 9;
        content.push_back(script::makeNode(kinds[k], {}, core::Value::array({script::makeText(texts[k])})));
    }
    content.push_back(script::makeNode("paragraph"));
    return script::makeNode("doc", {}, core::Value(std::move(content)));
}

} // namespace rq::bench
