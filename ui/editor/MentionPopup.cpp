#include "ui/editor/MentionPopup.h"

#include "ui/editor/NameSuggestionList.h"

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

MentionPopup::MentionPopup(QWidget *owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_owner(owner)
{
    setProperty("class", QStringLiteral("mention-popup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setMaximumWidth(350);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new NameSuggestionList(this);
    layout->addWidget(m_list);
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
    move(mentionPopupPosition(anchor, size(), bounds));
}

bool MentionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!geometry().contains(mouse->globalPosition().toPoint()))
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
