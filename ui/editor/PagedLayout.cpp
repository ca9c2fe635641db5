#include "ui/editor/PagedLayout.h"

#include "ui/editor/LayoutTheme.h"
#include "ui/editor/PagePainter.h"
#include "ui/editor/ScriptDocumentLayout.h"
#include "ui/editor/ScriptEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <memory>

namespace rq::editor {

namespace {

// Room at both sides of the sheets for their shadows, inside the editor widget.
constexpr double shadowInset = PagePainter::shadowBlur;

} // namespace

PagedLayout::PagedLayout(ScriptEditor &editor) : QObject(&editor), m_editor(&editor)
{
    editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view around the editor scrolls; the editor shows every page at once.
    editor.verticalScrollBar()->setEnabled(false);
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0 && m_editor)
            m_editor->verticalScrollBar()->setValue(0);
    });
    editor.setAttribute(Qt::WA_TranslucentBackground, false);
    editor.viewport()->setAutoFillBackground(false);
    // The editor paints the view's background between and around the sheets itself, so a repaint
    // of a few lines paints nothing of the widgets below it.
    editor.viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    editor.setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
    editor.watchEvents(this);
    editor.viewport()->setMouseTracking(true);

    auto painter = std::make_shared<PagePainter>();
    editor.setBackgroundPainter([this, painter](QPainter &p, const QRect &exposed) {
        if (!m_editor)
            return;
        const LayoutTheme theme = LayoutTheme::current();
        p.fillRect(exposed, theme.bgPrimary);
        p.save();
        p.translate(shadowInset, 0);
        painter->paint(p, QRectF(exposed).translated(-shadowInset, 0), m_pageCount, m_geometry,
                       {theme.bgSecondary, theme.textPrimary, m_editor->document()->defaultFont()});
        p.restore();
    });

    connect(&editor, &ScriptEditor::afterStep, this, &PagedLayout::checkPageCount);
    connect(editor.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PagedLayout::checkPageCount);
    connect(&editor, &QTextEdit::cursorPositionChanged, this, [this] {
        // The editor does not scroll; the view around it shows the caret.
        if (!m_editor || !m_editor->hasFocus())
            return;
        for (QWidget *w = m_editor->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                if (!area->widget())
                    return;
                const QRect caret = m_editor->cursorRect();
                const QPoint centre = m_editor->viewport()->mapTo(area->widget(), caret.center());
                area->ensureVisible(centre.x(), centre.y(), 0, caret.height());
                return;
            }
        }
    });

    applyGeometry();
    m_pageCount = neededPageCount();
    layOutFurniture();
}

void PagedLayout::applyGeometry()
{
    if (!m_editor)
        return;
    QTextDocument *doc = m_editor->document();
    const QFont font = doc->defaultFont();
    m_fontPixelSize = font.pixelSize();
    // The footer holds one line of the editor's text at its line height of 1.2.
    m_geometry.footerLineHeight = QFontMetricsF(font).height() * 1.2;
    const double wrapWidth = m_geometry.pageWidth + 2 * shadowInset;
    if (m_editor->lineWrapMode() != QTextEdit::FixedPixelWidth || m_editor->lineWrapColumnOrWidth() != int(wrapWidth)) {
        m_editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
        m_editor->setLineWrapColumnOrWidth(int(wrapWidth));
    }
    m_editor->setFixedWidth(int(wrapWidth));
    if (auto *layout = qobject_cast<ScriptDocumentLayout *>(doc->documentLayout()))
        layout->setPages(m_geometry, shadowInset + m_geometry.margin);
}

int PagedLayout::neededPageCount() const
{
    if (!m_editor)
        return 1;
    if (auto *layout = qobject_cast<ScriptDocumentLayout *>(m_editor->document()->documentLayout()))
        return layout->pageCount();
    return 1;
}

void PagedLayout::checkPageCount()
{
    if (!m_editor)
        return;
    // A new text size changes the footer.
    if (m_editor->document()->defaultFont().pixelSize() != m_fontPixelSize)
        applyGeometry();
    if (neededPageCount() == m_pageCount || m_furniturePending)
        return;
    m_furniturePending = true;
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
    m_editor->setFixedHeight(int(std::ceil(m_geometry.minimumHeight(m_pageCount))));
    m_editor->verticalScrollBar()->setValue(0);
    m_editor->viewport()->update();
}

bool PagedLayout::isInFurniture(const QPoint &viewportPos) const
{
    const double y = viewportPos.y();
    const int page = std::max(0, int(std::floor(y / m_geometry.pitch())));
    return y < m_geometry.bodyTop(page) || y >= m_geometry.bodyBottom(page);
}

bool PagedLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editor)
        return false;
    if (watched == m_editor.data()) {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            QTimer::singleShot(0, this, &PagedLayout::checkPageCount);
        return false;
    }
    if (watched != m_editor->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool furniture = isInFurniture(mouse->position().toPoint());
        m_editor->viewport()->setCursor(furniture ? Qt::PointingHandCursor : Qt::IBeamCursor);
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
