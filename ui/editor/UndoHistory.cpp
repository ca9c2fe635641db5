#include "ui/editor/UndoHistory.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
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
    // The document tells of every step it adds, and of a joined one again when it ends.
    connect(&document, &QTextDocument::undoCommandAdded, this, &UndoHistory::onStepAdded);
    // A history that the document cleared (undo switched off and on) starts again from nothing.
    connect(&document, &QTextDocument::undoAvailable, this, [this](bool available) {
        if (!available)
            m_undoable = 0;
    });
    connect(&document, &QTextDocument::redoAvailable, this, [this](bool available) {
        if (!available)
            m_redoable = 0;
    });
}

void UndoHistory::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : steadyClock();
    m_lastJoinable = -1;
}

bool UndoHistory::beginEdit(bool joinable)
{
    m_joining = joinable && m_lastJoinable >= 0 && m_undoable > 0 && m_clock() - m_lastJoinable < joinWindowMs;
    return m_joining;
}

void UndoHistory::endEdit(bool joinable)
{
    m_joining = false;
    m_lastJoinable = joinable ? m_clock() : -1;
}

void UndoHistory::onStepAdded()
{
    // A new step drops everything that was undone.
    m_redoable = 0;
    if (!m_joining)
        m_undoable = std::min(m_undoable + 1, maxSteps);
}

bool UndoHistory::undo(QTextCursor *cursor)
{
    breakJoin();
    if (m_undoable == 0 || !m_document.isUndoAvailable())
        return false;
    --m_undoable;
    ++m_redoable;
    if (cursor)
        m_document.undo(cursor);
    else
        m_document.undo();
    return true;
}

bool UndoHistory::redo(QTextCursor *cursor)
{
    breakJoin();
    if (m_redoable == 0 || !m_document.isRedoAvailable())
        return false;
    --m_redoable;
    ++m_undoable;
    if (cursor)
        m_document.redo(cursor);
    else
        m_document.redo();
    return true;
}

} // namespace rq::editor
