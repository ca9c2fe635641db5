#pragma once

#include <QString>

class QWidget;

namespace rq::theme {

// Replaces every var(--name) token of a style sheet with the property's value in `theme`, in the
// form Qt's style sheets read: a font list becomes its first installed family, a fractional alpha
// one of 0 to 255. An unknown property is logged and leaves nothing in its place, so the
// declaration that names it is dropped. The rest of the text stays as it is.
QString resolveThemeTokens(const QString &styleSheet, const QString &theme);

// The application's style sheet template resolved for `theme`: its tokens, and then its own CSS
// colours with a fractional alpha, turned into Qt's form as well.
QString resolveStyleSheet(const QString &styleTemplate, const QString &theme);

// Keeps a widget's own style sheet, written with var(--name) tokens, resolved for the theme in
// force: now and after every change of theme.
void setThemedStyleSheet(QWidget *widget, const QString &styleSheet);

} // namespace rq::theme
