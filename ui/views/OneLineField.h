#pragma once

class QLineEdit;
class QString;

namespace rq::views {

// A field showing a record's text. A field that already holds the text is left alone, so typing
// keeps its cursor; a field not being typed in shows the start of its text, as a page's field does.
void showFieldText(QLineEdit *field, const QString &text);

// Makes `field` show the start of its text again when the user leaves it, as a browser's text
// field does; a field left for a menu or another window keeps its place. Texts set from the store
// go through showFieldText, which does the same for a field that is not being edited. Without
// both a long text shows its end, which reads as another value ("54321.25" for 987654321.25).
void showStartWhenIdle(QLineEdit *field);

} // namespace rq::views
