#pragma once

#include <QObject>

#include <functional>

class QTextCursor;
class QTextDocument;

namespace rq::editor {

// The editor's undo history, kept over the text document's own: edits that follow each other
// within joinWindowMs form one step, and only the latest maxSteps steps can be undone. The text
// document keeps every edit block; this counts the steps as they are made and undone, so that an
// undo beyond the limit is refused and redo stays within what was undone.
//
// The editor brackets every edit with beginEdit and endEdit; edits the editor does not make (a
// drop) count as steps of their own when the document reports them.
class UndoHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxSteps = 100;
    static constexpr qint64 joinWindowMs = 500;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    explicit UndoHistory(QTextDocument &document, QObject *parent = nullptr);

    // Whether the edit that starts now continues the step before: a joinable edit within the
    // window after the last joinable one.
    bool beginEdit(bool joinable);
    // Called once the edit block has ended.
    void endEdit(bool joinable);
    // The next edit starts a step of its own.
    void breakJoin() { m_lastJoinable = -1; }

    // Undo or redo one step; false, with nothing changed, when the limit or the history refuses.
    bool undo(QTextCursor *cursor = nullptr);
    bool redo(QTextCursor *cursor = nullptr);
    int undoableSteps() const { return m_undoable; }
    int redoableSteps() const { return m_redoable; }

    void setClock(Clock clock);

private:
    void onStepAdded();

    QTextDocument &m_document;
    Clock m_clock;
    qint64 m_lastJoinable = -1;
    bool m_joining = false;
    int m_undoable = 0;
    int m_redoable = 0;
};

} // namespace rq::editor
