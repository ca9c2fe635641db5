/*
 * Drives the at-sign suggestions in the script editor. After each editor step, evaluate finds the
 * trigger at the caret and then starts, refreshes or ends the suggestion. start opens the popup
 * and connects its choice to chooseSuggestion, which replaces the trigger's range with a mention
 * object. The key interceptor sends the navigation keys to the list while a suggestion is active,
 * and sends Backspace to backspaceAfterMention. m_active, m_candidates and m_popup are set
 * together by start and refresh and cleared together by end.
 */
#include "ui/editor/NameSuggestions.h"

#include "ui/editor/MentionPopup.h"
#include "ui/editor/NameSuggestionList.h"
#include "ui/script/ScriptDocument.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptTextDocument.h"
#include "ui/store/AppStore.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace rq::editor {

using namespace script;

using core::Value;

namespace {

constexpr QChar atSign(u'@');

// Removes only the object marking and the mention attributes, so neighbouring text keeps its other
// marks without becoming a mention.
QTextCharFormat withoutMention(QTextCharFormat format)
{
    format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(MentionAttrsProperty);
    return format;
}

} // namespace

std::optional<MentionTrigger> findMentionTrigger(const QTextCursor &caret)
{
    if (caret.isNull() || caret.hasSelection())
        return std::nullopt;
    const QTextBlock block = caret.block();
    if (ScriptTextDocument::kindOf(block) == QLatin1String(NodeType::codeBlock))
        return std::nullopt;
    const int position = caret.position();
    if (position <= block.position())
        return std::nullopt;

    // The text fragment holding the character before the caret, widened over neighbours with the
    // same marks (the document may keep equal formats in separate fragments).
    QList<QTextFragment> fragments;
    int holding = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        fragments << fragment;
        // Finds the fragment holding the character before the caret. For example, with fragments
        // at 10..14 and 15..19 and the caret at 15, the test 10 < 15 <= 10 + 5 picks the first
        // fragment.
        if (fragment.position() < position && position <= fragment.position() + fragment.length())
            holding = int(fragments.size()) - 1;
        if (fragment.position() >= position)
            break;
    }
    if (holding < 0)
        return std::nullopt;
    const QTextCharFormat marks = fragments[holding].charFormat();
    if (ScriptTextDocument::isMention(marks))
        return std::nullopt;
    int first = holding;
    while (first > 0 && fragments[first - 1].charFormat() == marks)
        --first;
    const int runStart = fragments[first].position();
    QString run;
    for (int i = first; i <= holding; ++i)
        run += fragments[i].text();
    run.truncate(position - runStart);
    // When neither character occurs, both searches give -1, so offset is 0 and the whole run is
    // kept.
    int cut = std::max(run.lastIndexOf(lineBreakChar), run.lastIndexOf(objectChar));
    const int offset = cut + 1;
    run = run.mid(offset);

    // Scans back from the caret; a white space character met before any at sign means there is no
    // trigger. For "see @Ann", the sign at index 4 follows a space, which gives the query "Ann"
    // and from = runStart + offset + 4.
    for (int i = int(run.size()) - 1; i >= 0; --i) {
        const QChar c = run.at(i);
        if (c == atSign) {
            if (i > 0 && !run.at(i - 1).isSpace())
                return std::nullopt;
            return MentionTrigger{runStart + offset + i, position, run.mid(i + 1)};
        }
        if (c.isSpace())
            return std::nullopt;
    }
    return std::nullopt;
}

NameSuggestions::NameSuggestions(ScriptEditor &editor, store::AppStore &store)
    : QObject(&editor), m_editor(editor), m_store(store)
{
    editor.setKeyInterceptor([this](QKeyEvent *event) { return interceptKey(event); });
    connect(&editor, &ScriptEditor::afterStep, this, &NameSuggestions::evaluate);
}

NameSuggestions::~NameSuggestions()
{
    // The popup's parent is the editor's window, not this object, so it is deleted here. Once the
    // popup is gone, data() is null and the delete does nothing.
    delete m_popup.data();
}

bool NameSuggestions::interceptKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (m_active) {
        NameSuggestionList *list = m_popup ? m_popup->list() : nullptr;
        switch (event->key()) {
        case Qt::Key_Escape:
            // Remembering the sign keeps evaluate from reopening the list at the same at sign
            // until the trigger disappears or moves.
            m_dismissedFrom = m_active->from;
            end();
            return true;
        case Qt::Key_Up:
            if (list)
                list->moveSelectionUp();
            return true;
        case Qt::Key_Down:
            if (list)
                list->moveSelectionDown();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods == Qt::NoModifier) {
                if (list)
                    list->selectCurrent();
                return true;
            }
            break;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Backspace && mods == Qt::NoModifier)
        return backspaceAfterMention();
    return false;
}

bool NameSuggestions::backspaceAfterMention()
{
    const QTextCursor caret = m_editor.textCursor();
    // When no character precedes the caret in its block, Backspace is left to the editor.
    if (caret.hasSelection() || caret.position() == 0 || caret.atBlockStart())
        return false;
    QTextCursor before(caret);
    before.setPosition(caret.position() - 1, QTextCursor::KeepAnchor);
    // The format at a position is that of the character before it.
    QTextCursor probe(m_editor.document());
    probe.setPosition(caret.position());
    const QTextCharFormat format = probe.charFormat();
    // Takes over only when the character before the caret is an object character with the mention
    // format.
    if (before.selectedText() != QString(objectChar) || !ScriptTextDocument::isMention(format))
        return false;
    const int at = caret.position() - 1;
    m_editor.runStep([at, format](QTextCursor &c) {
        c.setPosition(at);
        c.setPosition(at + 1, QTextCursor::KeepAnchor);
        c.insertText(QString(atSign), withoutMention(format));
    });
    return true;
}

void NameSuggestions::evaluate()
{
    std::optional<MentionTrigger> trigger;
    if (!m_editor.isReadOnly())
        trigger = findMentionTrigger(m_editor.textCursor());
    if (!trigger) {
        m_dismissedFrom = -1;
        end();
        return;
    }
    if (trigger->from == m_dismissedFrom) {
        end();
        return;
    }
    m_dismissedFrom = -1;
    // At the same at sign only the query or the caret end changed, so the list is refilled in
    // place.
    if (m_active && m_active->from == trigger->from) {
        if (m_active->query != trigger->query || m_active->to != trigger->to)
            refresh(*trigger);
        return;
    }
    end();
    start(*trigger);
}

void NameSuggestions::start(const MentionTrigger &trigger)
{
    m_active = trigger;
    const auto items = findMentionCandidates(m_store.state().projectData, trigger.query);
    // A failed query keeps no candidates, so chooseSuggestion ignores any index. The popup still
    // receives the empty optional so it can show "No result found".
    m_candidates = items.value_or(QList<MentionItem>{});
    m_popup = createMentionPopup(&m_editor, items, anchorRect(trigger));
    connect(m_popup->list(), &NameSuggestionList::chosen, this, &NameSuggestions::chooseSuggestion);
}

void NameSuggestions::refresh(const MentionTrigger &trigger)
{
    m_active = trigger;
    const auto items = findMentionCandidates(m_store.state().projectData, trigger.query);
    m_candidates = items.value_or(QList<MentionItem>{});
    if (m_popup)
        m_popup->showCandidates(items, anchorRect(trigger));
}

void NameSuggestions::end()
{
    m_active.reset();
    m_candidates.clear();
    if (m_popup) {
        // The list may be the sender of the choice that ends the suggestion.
        m_popup->hide();
        m_popup->deleteLater();
        m_popup = nullptr;
    }
}

QRect NameSuggestions::anchorRect(const MentionTrigger &trigger) const
{
    QTextCursor c(m_editor.document());
    c.setPosition(trigger.from);
    const QRect from = m_editor.cursorRect(c);
    c.setPosition(trigger.to);
    const QRect to = m_editor.cursorRect(c);
    // Spans from the at sign's caret rectangle to the caret's, then maps it from the viewport to
    // the screen coordinates the popup expects.
    const QRect local = from.united(to);
    return QRect(m_editor.viewport()->mapToGlobal(local.topLeft()), local.size());
}

void NameSuggestions::chooseSuggestion(int index)
{
    if (!m_active || index < 0 || index >= m_candidates.size())
        return;
    const MentionItem item = m_candidates[index];
    const MentionTrigger trigger = *m_active;
    QTextDocument *doc = m_editor.document();
    m_editor.runStep([&](QTextCursor &c) {
        int to = trigger.to;
        const QTextBlock block = doc->findBlock(to);
        // A space directly after the trigger, before the block's end, is taken into the replaced
        // range so the single space inserted below is not doubled.
        if (to < block.position() + block.length() - 1 && doc->characterAt(to) == QLatin1Char(' '))
            ++to;
        QTextCursor probe(doc);
        // The format at from + 1 is that of the at sign itself, and the mention and the space take
        // those marks.
        probe.setPosition(trigger.from + 1);
        const QTextCharFormat marks = withoutMention(probe.charFormat());
        c.setPosition(trigger.from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        const Value attrs = makeMention(item.id, Value(item.label), Value("@"))["attrs"];
        c.insertText(QString(objectChar), ScriptTextDocument::mentionFormat(attrs, marks));
        // The caret ends after the mention and the space, so the next evaluate finds the space
        // first, finds no trigger and ends the suggestion.
        c.insertText(QStringLiteral(" "), marks);
    });
    m_editor.setFocus();
}

} // namespace rq::editor
