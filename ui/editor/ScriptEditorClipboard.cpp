// The script editor's clipboard, context menu and links: copy, paste of text and markup, and the
// links a click with Ctrl follows.
#include "ui/editor/ScriptEditor.h"

#include "ui/editor/PastedText.h"
#include "ui/editor/ScriptContextMenu.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptHtml.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"

#include <QMimeData>
#include <QPointer>
#include <QTextCursor>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

Value urlArguments(const QString &url)
{
    return Value::object({{"url", url}});
}

} // namespace

// ---- Clipboard, menu, links ------------------------------------------------------------------------------

bool ScriptEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() || source->hasHtml();
}

// Both forms come from one script value of the selection: HTML that keeps the elements for pastes
// back into the editor, and plain text for other targets.
QMimeData *ScriptEditor::createMimeDataFromSelection() const
{
    const Value selected = m_document->selectionToScript(textCursor());
    auto *data = new QMimeData;
    data->setHtml(writeScriptHtml(selected));
    data->setText(scriptPlainText(selected));
    return data;
}

void ScriptEditor::insertFromMimeData(const QMimeData *source)
{
    // Inside a code block, plain text wins whenever the source carries it, so pasted markup does
    // not turn code into script elements; without text, the markup is still pasted.
    const bool inCode = ScriptTextDocument::kindOf(textCursor().block()) == QLatin1String(NodeType::codeBlock);
    if (source->hasHtml() && !(inCode && source->hasText()))
        pasteText(source->html(), true);
    else if (source->hasText())
        pasteText(source->text(), false);
}

void ScriptEditor::pasteText(const QString &text, bool asMarkup)
{
    // An empty paste makes no step, so it leaves no undo entry and no report.
    if (text.isEmpty())
        return;
    // The paste is one joinable editing step with the trailing paragraph kept, like any typed
    // edit.
    runStep([&](QTextCursor &c) { insertPastedText(*m_document, c, text, asMarkup); });
}

void ScriptEditor::copySelection()
{
    const QTextCursor c = textCursor();
    // Without a selection nothing is copied, but focus still returns and the menu still closes.
    if (c.hasSelection()) {
        const Value selected = m_document->selectionToScript(c);
        platform::copySelectionToClipboard(writeScriptHtml(selected), scriptPlainText(selected));
    }
    setFocus(Qt::OtherFocusReason);
    closeContextMenu();
}

void ScriptEditor::pasteFromClipboard()
{
    // The editor is held through a QPointer because it may be destroyed while the clipboard read
    // is awaited; the check after the await stops the coroutine then.
    [](QPointer<ScriptEditor> self) -> QCoro::Task<> {
        QString text;
        bool failed = false;
        try {
            // A refused clipboard read throws; the flag defers the alert until the editor is known
            // to still exist.
            text = co_await platform::readClipboardText();
        } catch (const std::exception &) {
            failed = true;
        }
        if (!self)
            co_return;
        if (failed) {
            platform::showAlert(QStringLiteral("Please grant clipboard permissions, or use Ctrl+V"));
            self->setFocus(Qt::OtherFocusReason);
            self->closeContextMenu();
            co_return;
        }
        self->setFocus(Qt::OtherFocusReason);
        // Whether the text is pasted as markup is judged from the text itself, since this path
        // reads only plain text.
        self->pasteText(text, looksLikeMarkup(text));
        self->closeContextMenu();
    }(QPointer<ScriptEditor>(this));
}

void ScriptEditor::openContextMenuAt(const QPoint &windowPos)
{
    // The menu is made when it is first asked for, not with every opened script.
    if (!m_menu)
        m_menu = new ScriptContextMenu(this);
    m_menu->openAt(windowPos);
}

void ScriptEditor::closeContextMenu()
{
    if (m_menu)
        m_menu->closeMenu();
}

void ScriptEditor::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // The menu is placed in window coordinates, so the event's global position is mapped into the
    // window.
    openContextMenuAt(window()->mapFromGlobal(event->globalPos()));
}

void ScriptEditor::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
}

void ScriptEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a plain left click on a link in an editable editor follows it; a release that ends a
    // drag selection does not. The base handling runs first so the caret lands as usual.
    if (event->button() == Qt::LeftButton && !isReadOnly() && !textCursor().hasSelection()) {
        const QString href = anchorAt(event->pos());
        if (!href.isEmpty()) {
            QTextEdit::mouseReleaseEvent(event);
            followLink(href);
            return;
        }
    }
    QTextEdit::mouseReleaseEvent(event);
}

void ScriptEditor::followLink(const QString &href)
{
    // The URL is taken by value into the coroutine, and a failed host command is only logged.
    [](QString url) -> QCoro::Task<> {
        try {
            co_await platform::runHostCommand(platform::Command::openExternalUrl, urlArguments(url));
        } catch (const std::exception &error) {
            platform::logError(QStringLiteral("Failed to open link: ") + QString::fromUtf8(error.what()));
        }
    }(href);
}

} // namespace rq::editor
