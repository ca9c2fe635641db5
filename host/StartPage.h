#pragma once

#include <QString>
#include <QStringView>

namespace rq::host {

// What the main window takes from the start page's markup, read without a regular-expression engine
// (compiling one is a noticeable share of start-up).

// The text of the first `<title>` element, trimmed; empty when there is none.
QString startPageTitle(QStringView html);

// The address of the page's style sheet: in the first `<link` tag that has one, the last `href="..."`
// that follows its last `rel="stylesheet"` (names compared without case); empty when no tag has one.
QString startPageStyleSheet(QStringView html);

} // namespace rq::host
