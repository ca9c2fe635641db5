/*
 * Shows a one-line text cut to the label's width, with an ellipsis at the right, while a kept end
 * always shows whole. showText stores the text and clears the cached width. The size hints ask for
 * the whole text, and each resize or font change cuts the text again.
 */
#include "ui/theme/ElidedLabel.h"

#include "ui/platform/ShownText.h"

#include <QEvent>

namespace rq::theme {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text, so any markup in a file's text shows as written.
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::showText(const QString &text, const QString &kept)
{
    const QString cut = platform::textToShow(text);
    // Returns early for an unchanged call, but not while the label shows nothing for a non-empty
    // text.
    if (cut == m_text && kept == m_kept && (!QLabel::text().isEmpty() || cut.isEmpty()))
        return;
    m_text = cut;
    m_kept = kept;
    m_advance = -1;
    updateGeometry();
    showWhatFits();
}

QSize ElidedLabel::sizeHint() const
{
    // Measured on first use and cached until the text or the font changes.
    if (m_advance < 0)
        m_advance = fontMetrics().horizontalAdvance(m_text + m_kept);
    return sizeFor(m_advance);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // The narrowest width is an ellipsis and the kept end, or the kept end alone when there is no
    // text.
    const QString least = m_text.isEmpty() ? m_kept : QStringLiteral("\u2026") + m_kept;
    return sizeFor(fontMetrics().horizontalAdvance(least));
}

QSize ElidedLabel::sizeFor(int advance) const
{
    const QMargins margins = contentsMargins();
    // One pixel beyond the advance, so that a text that fits is never elided by rounding.
    return {advance + 1 + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showWhatFits();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_advance = -1;
        updateGeometry();
        showWhatFits();
    }
}

void ElidedLabel::showWhatFits()
{
    const QFontMetrics metrics = fontMetrics();
    // The text gets what the kept end leaves; for example, a 100 px content width and a 12 px kept
    // end leave 88 px, and a negative result is clamped to zero.
    const int room = contentsRect().width() - metrics.horizontalAdvance(m_kept);
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, std::max(0, room)) + m_kept;
    if (QLabel::text() != shown)
        setText(shown);
}

} // namespace rq::theme
