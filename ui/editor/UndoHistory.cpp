#include "ui/editor/UndoHistory.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace rq::editor {

namespace {

UndoHistory::Clock steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

UndoHistory::UndoHistory(QTextDocument &document, QObject *parent)
    : QObject(parent), m_document(document), m_clock(steadyClock())
{
    // The document tells of every edit block once it has ended.
    connect(&document, &QTextDocument::undoCommandAdded, this, &UndoHistory::onEditAdded);
    // A history that the document cleared (undo switched off and on) starts again from nothing.
    connect(&document, &QTextDocument::undoAvailable, this, [this](bool available) {
        if (!available)
            m_undoable.clear();
    });
    connect(&document, &QTextDocument::redoAvailable, this, [this](bool available) {
        if (!available)
            m_redoable.clear();
    });
}

void UndoHistory::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : steadyClock();
    m_lastEditEnd = -1;
}

void UndoHistory::beginEdit(bool joinable)
{
    m_inEdit = true;
    m_joining = joinable && m_lastEditEnd >= 0 && !m_undoable.empty() && m_clock() - m_lastEditEnd < joinWindowMs;
}

void UndoHistory::endEdit(bool joinable)
{
    m_inEdit = false;
    m_joining = false;
    m_lastEditEnd = joinable ? m_clock() : -1;
}

void UndoHistory::onEditAdded()
{
    // A new edit drops everything that was undone.
    m_redoable.clear();
    if (m_joining && !m_undoable.empty()) {
        ++m_undoable.back();
        return;
    }
    m_undoable.push_back(1);
    if (int(m_undoable.size()) > maxSteps)
        m_undoable.pop_front();
    // Whatever else the same edit adds belongs to its step; an edit the editor did not make stands
    // alone.
    m_joining = m_inEdit;
    if (!m_inEdit)
        breakJoin();
}

void UndoHistory::undoEdits(int count, QTextCursor *cursor)
{
    for (int i = 0; i < count && m_document.isUndoAvailable(); ++i) {
        if (cursor)
            m_document.undo(cursor);
        else
            m_document.undo();
    }
}

bool UndoHistory::undo(QTextCursor *cursor)
{
    breakJoin();
    if (m_undoable.empty() || !m_document.isUndoAvailable())
        return false;
    const int edits = m_undoable.back();
    m_undoable.pop_back();
    m_redoable.push_back(edits);
    undoEdits(edits, cursor);
    return true;
}

bool UndoHistory::undoLastEdit()
{
    breakJoin();
    if (m_undoable.empty() || !m_document.isUndoAvailable())
        return false;
    if (--m_undoable.back() == 0)
        m_undoable.pop_back();
    // Taking it back is a change of the user's, not an undo: nothing is offered for redo.
    undoEdits(1, nullptr);
    return true;
}

bool UndoHistory::redo(QTextCursor *cursor)
{
    breakJoin();
    if (m_redoable.empty() || !m_document.isRedoAvailable())
        return false;
    const int edits = m_redoable.back();
    m_redoable.pop_back();
    // Redoing the last edit of the document makes it say that no redo is left, which must not
    // drop the step being redone.
    m_undoable.push_back(edits);
    if (int(m_undoable.size()) > maxSteps)
        m_undoable.pop_front();
    for (int i = 0; i < edits && m_document.isRedoAvailable(); ++i) {
        if (cursor)
            m_document.redo(cursor);
        else
            m_document.redo();
    }
    return true;
}

} // namespace rq::editor
