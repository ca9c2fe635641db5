#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace rq::theme {

// A label for a text that may come from a file, the settings or the recent list: shown as plain
// text, never read as markup (a label left to guess would load the pictures a title names), and
// cut to what can show.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);

// A tooltip that shows `text` literally. Qt reads a tooltip that looks like markup as markup, so
// the text goes as a paragraph of markup of its own with every character escaped.
[[nodiscard]] QString plainToolTip(const QString &text);

} // namespace rq::theme
