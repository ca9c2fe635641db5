#pragma once

#include "ui/editor/MentionCandidates.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

namespace rq::editor {

class NameSuggestionList;

// Where the suggestion box goes, in screen coordinates: 10 px below the anchor (the at sign and the
// query) and aligned with its left end; above the anchor when below it would come closer than 5 px to
// the window's lower edge; then kept 5 px inside the window's left and right edges and 2 px inside
// its top and bottom edges.
QPoint mentionPopupPosition(const QRect &anchor, const QSize &popup, const QRect &window);

// The floating box that holds the suggestion list: a layer over the owner's window, above everything
// else in it, that takes pointer input but never the focus, so the editor keeps the caret. A pointer
// press anywhere outside the list hides it; only its owner shows it again or destroys it.
class MentionPopup : public QWidget
{
    Q_OBJECT

public:
    // `owner` is the widget whose window holds the box and bounds its placement.
    explicit MentionPopup(QWidget *owner);
    ~MentionPopup() override;

    NameSuggestionList *list() const { return m_list; }

    // New candidates and a new anchor (screen coordinates).
    void showCandidates(const std::optional<QList<MentionItem>> &items, const QRect &anchor);
    void moveTo(const QRect &anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_owner = nullptr;
    NameSuggestionList *m_list = nullptr;
    QRect m_anchor;
};

// Creates the box with the current candidates at the anchor and shows it at once.
MentionPopup *createMentionPopup(QWidget *owner, const std::optional<QList<MentionItem>> &items,
                                 const QRect &anchor);

} // namespace rq::editor
