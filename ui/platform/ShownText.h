#pragma once

#include <QString>

#include <string_view>

namespace rq::platform {

// The most characters of one text that the window is handed to lay out. A line of the smallest
// text across the widest screen holds far fewer, and an alert quoting the longest path still shows
// it whole; a title of millions of characters then costs no more to show than one of a screenful.
inline constexpr qsizetype shownTextLimit = 8192;

// `text` as it is handed to a label, a tooltip or a dialog: cut to `shownTextLimit` characters and
// ended in an ellipsis where it was longer, never within a character.
[[nodiscard]] QString textToShow(const QString &text);
// The same for a text held as UTF-8, of which no more is converted than can show.
[[nodiscard]] QString utf8TextToShow(std::string_view text);

} // namespace rq::platform
