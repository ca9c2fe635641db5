/*
 * Lays out and paints a mention as an inline text object. The size and the drawing both come from
 * the same bolded font and the same display text, so the width that is reserved matches what is
 * painted.
 */
#include "ui/editor/MentionLook.h"

#include "ui/editor/ScriptTextDocument.h"
#include "ui/script/ScriptDocument.h"
#include "ui/theme/ThemeTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace rq::editor {

using namespace script;

namespace {

// Added once to the left of the text and once to its right.
constexpr double sidePadding = 4;

QFont mentionFont(QTextDocument *doc, const QTextCharFormat &format)
{
    // Fields the format leaves unset are taken from the document's default font before bold is
    // forced.
    QFont font = format.font().resolve(doc->defaultFont());
    font.setBold(true);
    return font;
}

} // namespace

QColor MentionLook::background(bool dark)
{
    return dark ? QColor(0x4d, 0xaa, 0xfe, 0x26) : QColor(0x00, 0x78, 0xd4, 0x1a);
}

QSizeF MentionLook::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    const QTextCharFormat cf = format.toCharFormat();
    const QFontMetricsF metrics(mentionFont(doc, cf));
    const QString shown = mentionDisplayText(ScriptTextDocument::mentionAttrsOf(cf));
    // The object's height counts as ascent: it stands on the baseline like the text around it.
    return {metrics.horizontalAdvance(shown) + 2 * sidePadding, metrics.ascent()};
}

void MentionLook::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                             const QTextFormat &format)
{
    const QTextCharFormat cf = format.toCharFormat();
    const QFont font = mentionFont(doc, cf);
    const QFontMetricsF metrics(font);
    const theme::ThemeColors &theme = theme::themeColors();
    // The reported height was the ascent alone, so the rectangle's bottom is the baseline. The
    // tint box reaches one descent below it and so covers the same span as the glyphs around it.
    const double baseline = rect.bottom();
    const QRectF box(rect.left(), baseline - metrics.ascent(), rect.width(), metrics.ascent() + metrics.descent());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    painter->fillPath(path, background(theme::isDarkTheme()));
    painter->setFont(font);
    painter->setPen(theme.accent);
    painter->drawText(QPointF(rect.left() + sidePadding, baseline),
                      mentionDisplayText(ScriptTextDocument::mentionAttrsOf(cf)));
    painter->restore();
}

} // namespace rq::editor
