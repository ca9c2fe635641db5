/*
 * Turns a ScriptEditor into a paged view: the editor is made as wide as one sheet plus room for
 * its shadows and as tall as all its pages, so it never scrolls itself and the nearest enclosing
 * scroll area scrolls instead. The constructor gives the document layout the page geometry and
 * installs a background painter that fills the view colour and has a PagePainter draw sheets,
 * shadows and page numbers. It also connects the step, size and caret signals. checkPageCount
 * compares the layout's page count with the laid-out one and applies a new height on a zero-delay
 * timer. The event filter handles the wheel, Page Up, Page Down and Ctrl+End, and clicks on header
 * and footer areas.
 */
#include "ui/editor/PagedLayout.h"

#include "ui/editor/PagePainter.h"
#include "ui/editor/ScriptDocumentLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/theme/ThemeTable.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rq::editor {

namespace {

// Room at both sides of the sheets for their shadows, inside the editor widget.
constexpr double shadowInset = PagePainter::shadowBlur;

} // namespace

PagedLayout::PagedLayout(ScriptEditor &editor) : QObject(&editor), m_editor(&editor)
{
    // The editor's content must stay at its own origin, because pageNumberRect and isInFurniture
    // take viewport coordinates to be page coordinates.
    editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view around the editor scrolls; the editor shows every page at once.
    editor.verticalScrollBar()->setEnabled(false);
    // Any scroll the editor makes by itself, for example to follow the caret, is undone at once.
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0 && m_editor)
            m_editor->verticalScrollBar()->setValue(0);
    });
    editor.setAttribute(Qt::WA_TranslucentBackground, false);
    editor.viewport()->setAutoFillBackground(false);
    // The editor paints the view's background between and around the sheets itself, so a repaint
    // of a few lines paints nothing of the widgets below it.
    editor.viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    editor.watchEvents(this);
    editor.viewport()->setMouseTracking(true);

    // Shared by the lambda so one painter, with its cached shadow image, lives across every paint.
    auto painter = std::make_shared<PagePainter>();
    editor.setBackgroundPainter([this, painter](QPainter &p, const QRect &exposed) {
        if (!m_editor)
            return;
        const theme::ThemeColors &theme = theme::themeColors();
        // The viewport neither fills its own background nor lets the widgets below show, so the
        // whole exposed area gets the view colour first; otherwise the gaps and sides would keep
        // stale pixels.
        p.fillRect(exposed, theme.bgPrimary);
        p.save();
        // PagePainter works from the first sheet's top left corner, which lies shadowInset px
        // right of the editor's edge, so the exposed rectangle moves the other way: x 0..943
        // becomes -48..895.
        p.translate(shadowInset, 0);
        painter->paint(p, QRectF(exposed).translated(-shadowInset, 0), m_pageCount, m_geometry,
                       {theme.bgSecondary, theme.textPrimary, m_editor->document()->defaultFont()});
        p.restore();
    });

    // The page count is checked after each editing step and whenever the laid-out document changes
    // size, and, from the event filter, after a font or style change.
    connect(&editor, &ScriptEditor::afterStep, this, &PagedLayout::checkPageCount);
    connect(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PagedLayout::checkPageCount);
    connect(&editor, &QTextEdit::cursorPositionChanged, this, [this] {
        // The editor does not scroll; the view around it shows the caret.
        if (m_editor && m_editor->hasFocus())
            revealCaret();
    });

    // Order matters: the document layout needs the geometry before its page count is read, and the
    // height depends on that count.
    applyGeometry();
    m_pageCount = neededPageCount();
    layOutFurniture();
}

void PagedLayout::applyGeometry()
{
    if (!m_editor)
        return;
    QTextDocument *doc = m_editor->document();
    m_fontPixelSize = m_editor->scriptDocument()->fontPixelSize();
    // The footer holds one line of the editor's text: its line box, not the font's line spacing.
    m_geometry.footerLineHeight = lineHeightFactor * m_fontPixelSize;
    // With the default sheet this is 827 + 2 * 48 = 923 px; the text column then starts at 48 + 96
    // = 144 px, the offset passed to setPages.
    const double wrapWidth = m_geometry.pageWidth + 2 * shadowInset;
    if (m_editor->lineWrapMode() != QTextEdit::FixedPixelWidth || m_editor->lineWrapColumnOrWidth() != int(wrapWidth)) {
        m_editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
        m_editor->setLineWrapColumnOrWidth(int(wrapWidth));
    }
    // The widget is exactly as wide as the wrap width, so the sheets sit at shadowInset in every
    // view.
    m_editor->setFixedWidth(int(wrapWidth));
    if (auto *layout = qobject_cast<ScriptDocumentLayout *>(doc->documentLayout()))
        layout->setPages(m_geometry, shadowInset + m_geometry.margin);
}

int PagedLayout::neededPageCount() const
{
    if (!m_editor)
        return 1;
    // Without a ScriptDocumentLayout there are no pages to count, and one page is assumed.
    if (auto *layout = qobject_cast<ScriptDocumentLayout *>(m_editor->document()->documentLayout()))
        return layout->pageCount();
    return 1;
}

void PagedLayout::checkPageCount()
{
    if (!m_editor)
        return;
    // A new text size changes the footer.
    if (m_editor->scriptDocument()->fontPixelSize() != m_fontPixelSize)
        applyGeometry();
    // If a deferred update is already queued, it rereads the count when it runs, so several
    // changes in one turn of the event loop lead to one new height.
    if (neededPageCount() == m_pageCount || m_furniturePending)
        return;
    m_furniturePending = true;
    // The height is changed on the next turn of the event loop, not inside the signal that
    // reported the change; the count is read again then, because later edits may have brought it
    // back.
    QTimer::singleShot(0, this, [this] {
        m_furniturePending = false;
        const int needed = neededPageCount();
        if (needed == m_pageCount)
            return;
        m_pageCount = needed;
        layOutFurniture();
        Q_EMIT pageCountChanged(m_pageCount);
    });
}

void PagedLayout::layOutFurniture()
{
    if (!m_editor)
        return;
    // For 3 default pages: pageTop(2) = 2 * 1209 = 2418, plus 1169 + 2, gives a height of 3589 px.
    m_editor->setFixedHeight(int(std::ceil(m_geometry.minimumHeight(m_pageCount))));
    // A resize can leave the editor scrolled; it is put back at its origin.
    m_editor->verticalScrollBar()->setValue(0);
    m_editor->viewport()->update();
}

QRect PagedLayout::pageNumberRect(int page) const
{
    if (!m_editor)
        return {};
    const QString number = QString::number(page + 1);
    // Only the digits are measured: the number is right-aligned at the text column's right edge,
    // as PagePainter draws it.
    const double width = QFontMetricsF(m_editor->document()->defaultFont()).horizontalAdvance(number);
    // In viewport coordinates the sheet starts at shadowInset: 48 + 827 - 96 = 779 px. Page 0's
    // footer line starts at 1043.8 + 10 = 1053.8 px.
    const double right = shadowInset + m_geometry.pageWidth - m_geometry.margin;
    return QRectF(right - width, m_geometry.footerLineTop(page), width, m_geometry.footerLineHeight).toAlignedRect();
}

// ---- The view around the editor --------------------------------------------------------------------

QScrollArea *PagedLayout::scrollArea() const
{
    // The first scroll area up the parent chain decides: if the editor is not inside its content
    // widget, no scroll area is used.
    for (QWidget *w = m_editor ? m_editor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area->widget() && area->widget()->isAncestorOf(m_editor) ? area : nullptr;
    return nullptr;
}

void PagedLayout::revealCaret()
{
    QScrollArea *area = scrollArea();
    if (!area)
        return;
    const QRect caret = m_editor->cursorRect();
    const QPoint centre = m_editor->viewport()->mapTo(area->widget(), caret.center());
    // A margin of one caret height above and below the caret's centre keeps the whole line in
    // view.
    area->ensureVisible(centre.x(), centre.y(), 0, caret.height());
}

void PagedLayout::moveByScreen(int direction, QTextCursor::MoveMode mode)
{
    // The view scrolls by one screen and the caret keeps its place on the screen; where the view
    // can scroll no further, the caret still moves by a screen, at the latest to the first or last
    // line.
    QScrollArea *area = scrollArea();
    int screen = 0;
    if (area) {
        QScrollBar *bar = area->verticalScrollBar();
        // One screen is the scroll bar's page step, or, without a scroll area, the editor's
        // visible height.
        screen = bar->pageStep();
        bar->setValue(bar->value() + direction * screen);
    } else {
        screen = m_editor->visibleRegion().boundingRect().height();
    }
    QTextCursor cursor = m_editor->textCursor();
    const QRect caret = m_editor->cursorRect(cursor);
    // If the caret has moved since the last screen move, the column to aim at is taken anew;
    // otherwise the stored x is kept, so a run of Page Down through short lines comes back to the
    // same place across the line.
    if (m_screenMovePosition != cursor.position())
        m_screenMoveX = caret.center().x();
    // At least one caret height, so a tiny screen still moves a line. The clamp keeps the point
    // inside the viewport, so a move past either end lands on the first or last line: a centre at
    // 500 px plus a 700 px screen in a 1000 px tall viewport gives 999.
    const int y = std::clamp(caret.center().y() + direction * std::max(screen, caret.height()), 0,
                             m_editor->viewport()->height() - 1);
    const int target = m_editor->cursorForPosition(QPoint(m_screenMoveX, y)).position();
    cursor.setPosition(target, mode);
    m_editor->setTextCursor(cursor);
    m_screenMovePosition = cursor.position();
    revealCaret();
}

void PagedLayout::moveToDocumentEnd(QTextCursor::MoveMode mode)
{
    QTextCursor cursor = m_editor->textCursor();
    cursor.movePosition(QTextCursor::End, mode);
    m_editor->setTextCursor(cursor);
    // The view ends with the last page's foot: show it, unless the last line would leave the screen.
    if (QScrollArea *area = scrollArea())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    revealCaret();
}

bool PagedLayout::handleNavigationKey(const QKeyEvent &key)
{
    using Mode = QTextCursor::MoveMode;
    if (key.matches(QKeySequence::MoveToNextPage) || key.matches(QKeySequence::SelectNextPage))
        moveByScreen(1, key.matches(QKeySequence::SelectNextPage) ? Mode::KeepAnchor : Mode::MoveAnchor);
    else if (key.matches(QKeySequence::MoveToPreviousPage) || key.matches(QKeySequence::SelectPreviousPage))
        moveByScreen(-1, key.matches(QKeySequence::SelectPreviousPage) ? Mode::KeepAnchor : Mode::MoveAnchor);
    else if (key.matches(QKeySequence::MoveToEndOfDocument) || key.matches(QKeySequence::SelectEndOfDocument))
        moveToDocumentEnd(key.matches(QKeySequence::SelectEndOfDocument) ? Mode::KeepAnchor : Mode::MoveAnchor);
    else
        return false;
    // The key is consumed so that QTextEdit does not also move the caret; every other key goes on
    // to the editor.
    return true;
}

bool PagedLayout::isInFurniture(const QPoint &viewportPos) const
{
    const double y = viewportPos.y();
    // A point in the gap below a sheet counts as that sheet's page, and lies below its body. For
    // example, y = 1100 is on page 0, past bodyBottom(0) = 1043.8, so it is in the furniture.
    const int page = std::max(0, int(std::floor(y / m_geometry.pitch())));
    return y < m_geometry.bodyTop(page) || y >= m_geometry.bodyBottom(page);
}

bool PagedLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editor)
        return false;
    if (watched == m_editor.data()) {
        // Checked a turn of the event loop later, after the editor has handled the change.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            QTimer::singleShot(0, this, &PagedLayout::checkPageCount);
        if (event->type() == QEvent::KeyPress)
            return handleNavigationKey(*static_cast<QKeyEvent *>(event));
        return false;
    }
    if (watched != m_editor->viewport())
        return false;
    switch (event->type()) {
    case QEvent::Wheel: {
        // The editor does not scroll: the wheel over the pages scrolls the view around it.
        QScrollArea *area = scrollArea();
        if (!area)
            return false;
        // The wheel event goes to the scroll area's viewport and is consumed here.
        QCoreApplication::sendEvent(area->viewport(), event);
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool furniture = isInFurniture(mouse->position().toPoint());
        m_editor->viewport()->setCursor(furniture ? Qt::PointingHandCursor : Qt::IBeamCursor);
        // A move over the furniture with no button held is swallowed; with a button held it passes
        // on, so a drag selection goes on across the gap.
        return furniture && mouse->buttons() == Qt::NoButton;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Header and footer areas do nothing when clicked; the context menu still opens there.
        m_pressInFurniture = mouse->button() == Qt::LeftButton && isInFurniture(mouse->position().toPoint());
        return m_pressInFurniture;
    }
    case QEvent::MouseButtonRelease: {
        const bool taken = m_pressInFurniture;
        m_pressInFurniture = false;
        return taken;
    }
    default:
        return false;
    }
}

} // namespace rq::editor
