#include "ui/editor/MentionPopup.h"

#include "ui/editor/NameSuggestionList.h"
#include "ui/theme/DropShadow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace rq::editor {

QPoint mentionPopupPosition(const QRect &anchor, const QSize &popup, const QRect &window)
{
    constexpr int below = 10;
    constexpr int sideInset = 5;
    constexpr int edgeInset = 2;
    int x = anchor.left();
    int y = anchor.bottom() + 1 + below;
    const int windowBottom = window.top() + window.height();
    if (y + popup.height() > windowBottom - sideInset)
        y = anchor.top() - below - popup.height();
    const int windowRight = window.left() + window.width();
    x = std::min(x, windowRight - sideInset - popup.width());
    x = std::max(x, window.left() + sideInset);
    y = std::min(y, windowBottom - edgeInset - popup.height());
    y = std::max(y, window.top() + edgeInset);
    return {x, y};
}

namespace {

// The list's shadow, 0 4px 12px in black at 10 %, falls on the box's transparent margin around it.
constexpr int shadowBlur = 12;
constexpr int shadowDrop = 4;
const QMargins shadowMargins(shadowBlur, shadowBlur - shadowDrop, shadowBlur, shadowBlur + shadowDrop);

} // namespace

MentionPopup::MentionPopup(QWidget *owner) : QWidget(owner ? owner->window() : nullptr), m_owner(owner)
{
    // The box floats over the owner's window, inside which the placement keeps it, as a layer of
    // that window rather than a window of its own: only the list is seen, and its rounded corners
    // and its shadow show what lies below, with or without a compositing window manager.
    setProperty("class", QStringLiteral("mention-popup"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowMargins);
    m_list = new NameSuggestionList(this);
    layout->addWidget(m_list);
    theme::addDropShadow(m_list, shadowDrop, shadowBlur, 26);
    qApp->installEventFilter(this);
}

MentionPopup::~MentionPopup()
{
    qApp->removeEventFilter(this);
}

void MentionPopup::showCandidates(const std::optional<QList<MentionItem>> &items, const QRect &anchor)
{
    m_list->setItems(items);
    adjustSize();
    moveTo(anchor);
}

void MentionPopup::moveTo(const QRect &anchor)
{
    m_anchor = anchor;
    QWidget *window = m_owner ? m_owner->window() : nullptr;
    const QRect bounds = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect(anchor.topLeft(), QSize(4000, 4000));
    // The list is what the rules place; the box's margin for the shadow lies around it.
    const QSize listSize = size().shrunkBy(shadowMargins);
    const QPoint placed = mentionPopupPosition(anchor, listSize, bounds) - QPoint(shadowMargins.left(), shadowMargins.top());
    move(parentWidget() ? parentWidget()->mapFromGlobal(placed) : placed);
    raise();
}

bool MentionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QRect box(m_list->mapToGlobal(QPoint(0, 0)), m_list->size());
        if (!box.contains(mouse->globalPosition().toPoint()))
            hide();
    }
    return false;
}

MentionPopup *createMentionPopup(QWidget *owner, const std::optional<QList<MentionItem>> &items, const QRect &anchor)
{
    auto *popup = new MentionPopup(owner);
    popup->showCandidates(items, anchor);
    popup->show();
    return popup;
}

} // namespace rq::editor
