#pragma once

#include "ui/core/Value.h"

#include <QString>

#include <optional>

namespace rq::editor {

// The stored script as the editor takes it in: what it opens, what it applies when the script
// changes elsewhere, and whether its own document differs from what it last reported.

struct OpenedScript
{
    core::Value document;
    // False when the stored script could not be read and an empty document stands in for it.
    bool readable = true;
    QString error;
};

// The document for a stored script: an HTML string read as HTML, a stored document read in full,
// the sample script for null or an empty string.
OpenedScript openStoredScript(const core::Value &stored);

// The document to show for a stored script that changed elsewhere while the editor holds `held`;
// nothing when it is empty, says the same as `held` (as JSON or as HTML), or cannot be read (which
// is logged).
std::optional<core::Value> changedStoredScript(const core::Value &stored, const core::Value &held);

// Whether two documents hold the same blocks. Unchanged blocks are the very same values (the text
// document caches them), so only the blocks that were rebuilt are compared in depth.
bool holdSameBlocks(const core::Value &a, const core::Value &b);

} // namespace rq::editor
