#pragma once

#include "ui/editor/MentionCandidates.h"

#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rq::editor {

// The list of name suggestions: one row per candidate with its name and kind, the selected row
// highlighted, or "No result found". Arrow keys move the selection round the list, Enter chooses it;
// moving the pointer over a row selects it and clicking it chooses it.
class NameSuggestionList : public QFrame
{
    Q_OBJECT

public:
    explicit NameSuggestionList(QWidget *parent = nullptr);

    // A new candidate list (no value: the query failed) selects the first row again.
    void setItems(const std::optional<QList<MentionItem>> &items);
    const QList<MentionItem> &items() const { return m_items; }
    int selectedIndex() const { return m_selected; }

    void moveSelectionUp();
    void moveSelectionDown();
    void selectCurrent();

Q_SIGNALS:
    void chosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row: the button with the name and the kind's badge.
    struct Row
    {
        QPushButton *button = nullptr;
        QLabel *name = nullptr;
        QLabel *badge = nullptr;
    };

    void rebuild();
    Row makeRow(int index);
    void showItem(const Row &row, const MentionItem &item, bool selected);
    void setSelectedLook(const Row &row, bool selected);
    void select(int index);

    QVBoxLayout *m_layout = nullptr;
    QList<MentionItem> m_items;
    // The rows made so far, kept for the next lists; the first `m_items.size()` are shown.
    QList<Row> m_rows;
    QLabel *m_empty = nullptr;
    int m_selected = 0;
};

} // namespace rq::editor
