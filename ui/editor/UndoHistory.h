#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace rq::editor {

// The editor's undo history, kept over the text document's own: changes that follow each other
// within joinWindowMs form one step, whatever they are (typing, Enter, Backspace, a typed pattern,
// a paste), and only the latest maxSteps steps can be undone. The text document keeps every edit
// as an edit block of its own; a step here is a run of such blocks, undone and redone together.
//
// The editor brackets every edit with beginEdit and endEdit; edits the editor does not make (a
// drop) are steps of their own when the document reports them.
class UndoHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxSteps = 100;
    static constexpr qint64 joinWindowMs = 500;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    explicit UndoHistory(QTextDocument &document, QObject *parent = nullptr);

    // An edit starts now: it joins the step before when `joinable` and it comes within the window
    // after the edit before it.
    void beginEdit(bool joinable);
    // Called once the edit block has ended.
    void endEdit(bool joinable);
    // The next edit starts a step of its own.
    void breakJoin() { m_lastEditEnd = -1; }

    // Undo or redo one step; false, with nothing changed, when the limit or the history refuses.
    bool undo(QTextCursor *cursor = nullptr);
    bool redo(QTextCursor *cursor = nullptr);
    // Takes back the last edit alone (a typed pattern's conversion), leaving the rest of its step.
    bool undoLastEdit();
    int undoableSteps() const { return int(m_undoable.size()); }
    int redoableSteps() const { return int(m_redoable.size()); }

    void setClock(Clock clock);

private:
    void onEditAdded();
    void undoEdits(int count, QTextCursor *cursor);

    QTextDocument &m_document;
    Clock m_clock;
    qint64 m_lastEditEnd = -1;
    bool m_inEdit = false;
    bool m_joining = false;
    // The number of the document's edit blocks in each step, oldest first.
    std::deque<int> m_undoable;
    std::vector<int> m_redoable;
};

} // namespace rq::editor
