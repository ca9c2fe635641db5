// The script editor's keys: typed text, the screenplay's own shortcuts, the base keys and the
// standard bindings, undo and redo, marks and the typed patterns.
#include "ui/editor/ScriptEditor.h"

#include "ui/editor/BaseKeys.h"
#include "ui/editor/EditingMarks.h"
#include "ui/script/ElementType.h"
#include "ui/editor/InlineFormats.h"
#include "ui/editor/KeyboardFlow.h"
#include "ui/editor/StandardBindings.h"
#include "ui/editor/UndoHistory.h"
#include "ui/platform/PageServices.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

// Return and keypad Enter both count, since KeypadModifier is masked out, but any other modifier
// (Shift+Enter, Ctrl+Enter) makes the key not plain.
bool isPlainEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// ---- Keys ---------------------------------------------------------------------------------------

void ScriptEditor::keyPressEvent(QKeyEvent *event)
{
    // An installed interceptor sees every key first and takes it by returning true. Ctrl+Tab focus
    // moves come next, so they win over the screenplay's own Tab handling.
    if (m_keyInterceptor && m_keyInterceptor(event))
        return;
    if (moveFocusByKey(event))
        return;
    // Read before the handlers run because they may change it: shortcuts and bindings always clear
    // a pending pattern undo, while base keys clear it only when one was armed before this key.
    const bool afterPattern = m_patternUndo.isSet();
    if (handleScreenplayShortcuts(event) || handleStandardBindings(event)) {
        m_patternUndo = {};
        return;
    }
    if (handleBaseKeys(event)) {
        if (afterPattern)
            m_patternUndo = {};
        return;
    }
    // An empty result while the typed-text reader waits for a second half means this key is held
    // for the next one, so it is accepted and nothing is edited.
    const QString text = m_typed.take(event);
    if (text.isEmpty() && m_typed.waitsForSecondHalf()) {
        event->accept();
        return;
    }
    // Typing drops any pending pattern undo before inserting, then checks whether the text just
    // typed completes a pattern, which may arm a new one.
    if (!text.isEmpty()) {
        m_patternUndo = {};
        typeText(text);
        handleTypedPatterns();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        // With no selection, Cut does nothing but still takes the key.
        if (textCursor().hasSelection()) {
            copy();
            runStep([](QTextCursor &c) { c.removeSelectedText(); });
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // Only moving keys reach the text edit; every edit goes through our own steps.
    switch (event->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        QTextEdit::keyPressEvent(event);
        return;
    default:
        // Ignored keys go on to the parent widget instead of editing the text.
        event->ignore();
        return;
    }
}

void ScriptEditor::inputMethodEvent(QInputMethodEvent *event)
{
    // Only a plain commit (committed text with no preedit and no replacement) is typed through the
    // editor's own step. Compositions in progress and replacements are left to QTextEdit.
    if (!event->commitString().isEmpty() && event->preeditString().isEmpty()
        && event->replacementLength() == 0) {
        // If the commit filters down to nothing, the event is still accepted, so nothing is
        // inserted.
        if (const QString text = storableTypedText(event->commitString()); !text.isEmpty())
            typeText(text);
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void ScriptEditor::typeText(const QString &text)
{
    // One step: remove the selection, apply leaveRuleForText, then insert using the pending format
    // if there is one, otherwise the typing format at the caret.
    runStep(
        [&](QTextCursor &c) {
            if (c.hasSelection())
                c.removeSelectedText();
            leaveRuleForText(c, *m_document);
            const QTextCharFormat format = m_pendingFormat ? *m_pendingFormat : typingFormat(c);
            c.insertText(text, format);
        });
    // A pending format applies to a single insertion only.
    m_pendingFormat.reset();
}

// Tab belongs to the block kinds, so Ctrl+Tab and Ctrl+Shift+Tab move the focus to the next and
// the previous control, as in a desktop text area that keeps Tab.
bool ScriptEditor::moveFocusByKey(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier))
        return false;
    // Shift+Tab may arrive as Backtab or as Tab with Shift, so either one means backwards.
    const bool backwards = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // The text edit's own step refuses while Tab does not change the focus; the window's chain decides.
    QWidget::focusNextPrevChild(!backwards);
    event->accept();
    return true;
}

bool ScriptEditor::handleScreenplayShortcuts(QKeyEvent *event)
{
    // Shift+Tab picks the previous kind and plain Tab the next. Ctrl+Tab never reaches here
    // because moveFocusByKey ran first.
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))) {
        setKindOfSelection(kindAfterTab(textCursor(), false));
        return true;
    }
    if (event->key() == Qt::Key_Tab) {
        setKindOfSelection(kindAfterTab(textCursor(), true));
        return true;
    }
    if (!isPlainEnter(event))
        return false;
    // When Enter has no screenplay meaning here, this returns false and handleBaseKeys performs
    // the default Enter.
    const auto next = kindAfterEnter(textCursor());
    if (!next)
        return false;
    runStep([&](QTextCursor &cursor) { splitBlock(*m_document, cursor, *next); });
    return true;
}

void ScriptEditor::setKindOfSelection(const QString &kind)
{
    runStep([&](QTextCursor &cursor) { setKindOfBlocks(*m_document, cursor, kind); });
}

void ScriptEditor::applyElementType(const QString &kind)
{
    // Focus returns to the editor even when the kind is unknown.
    setFocus(Qt::OtherFocusReason);
    if (!isElementType(kind)) {
        platform::logError(QStringLiteral("Unknown element type: %1").arg(kind));
        return;
    }
    setKindOfSelection(kind);
}

bool ScriptEditor::handleBaseKeys(QKeyEvent *event)
{
    if (isPlainEnter(event)) {
        // A code fence ended by a line break makes the block a code block.
        if (const std::optional<QString> language = codeFenceLanguage(textCursor())) {
            runStep([&](QTextCursor &c) { turnFenceIntoCodeBlock(*m_document, c, *language); });
            // The caret after the conversion is recorded, so that a Backspace pressed right there
            // can take the conversion back.
            m_patternUndo = PatternUndo::after(textCursor());
            return true;
        }
        runStep([&](QTextCursor &c) { defaultEnter(*m_document, c); });
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // Backspace at the caret recorded by the last pattern conversion undoes that conversion
        // through the history instead of deleting a character. The contents-changed handling is
        // then run once by hand.
        if (m_patternUndo.takesBackAt(textCursor())) {
            m_patternUndo = {};
            m_inStep = true;
            m_history->undoLastEdit();
            m_inStep = false;
            onContentsChanged();
            return true;
        }
        runStep([&](QTextCursor &c) { backspace(*m_document, c); });
        return true;
    }
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & ~Qt::KeypadModifier)) {
        runStep([&](QTextCursor &c) { deleteForward(*m_document, c); });
        return true;
    }
    return false;
}

bool ScriptEditor::handleStandardBindings(QKeyEvent *event)
{
    // The EndMark case returns endMarkAtCaret's result. When it returns false, the key falls
    // through to the movement switch in keyPressEvent.
    const std::optional<StandardBinding> binding = standardBindingFor(event->key(), event->modifiers());
    if (!binding)
        return false;
    switch (binding->action) {
    case StandardBinding::Edit:
        runStep([&](QTextCursor &c) { binding->edit(*m_document, c); });
        return true;
    case StandardBinding::ToggleMark:
        toggleMark(binding->mark);
        return true;
    case StandardBinding::Undo:
        undoStep();
        return true;
    case StandardBinding::Redo:
        redoStep();
        return true;
    case StandardBinding::EndMark:
        return endMarkAtCaret();
    }
    return false;
}

// Arrow Right at the end of a link or inline code ends the mark for the text typed next; pressed
// again, it moves the caret.
bool ScriptEditor::endMarkAtCaret()
{
    // Example: caret at the end of a link. The first press stores the plain format as pending and
    // keeps the caret in place. The second press finds a pending format, resets it, and returns
    // false, so the caret moves.
    const std::optional<QTextCharFormat> plain = formatEndingMark(textCursor());
    if (plain && !m_pendingFormat) {
        m_pendingFormat = plain;
        return true;
    }
    m_pendingFormat.reset();
    return false;
}

void ScriptEditor::undoStep()
{
    m_patternUndo = {};
    // undo fills m_cursorHolder with the cursor to restore. The caret is moved only when the undo
    // succeeded and left a non-null cursor.
    if (m_history->undo(&m_cursorHolder) && !m_cursorHolder.isNull())
        setTextCursor(m_cursorHolder);
}

void ScriptEditor::redoStep()
{
    m_patternUndo = {};
    if (m_history->redo(&m_cursorHolder) && !m_cursorHolder.isNull())
        setTextCursor(m_cursorHolder);
}

void ScriptEditor::toggleMark(const char *mark)
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        // With no selection, the mark is toggled on the pending format, so it applies to the next
        // typed text. Toggling twice returns to the original format.
        m_pendingFormat = withMarkToggled(m_pendingFormat ? *m_pendingFormat : typingFormat(c), mark);
        return;
    }
    runStep([&](QTextCursor &cursor) { toggleMarkOfSelection(cursor, mark); });
}

bool ScriptEditor::handleTypedPatterns()
{
    // Each conversion a pattern makes runs as one step and arms the pattern undo at the caret
    // after it.
    const auto convert = [this](const std::function<void(QTextCursor &)> &edit) {
        runStep(edit);
        m_patternUndo = PatternUndo::after(textCursor());
    };
    return applyTypedPattern(*m_document, textCursor(), convert, m_pendingFormat);
}

} // namespace rq::editor
