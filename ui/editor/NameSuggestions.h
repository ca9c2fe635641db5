#pragma once

#include "ui/editor/MentionCandidates.h"
#include "ui/editor/MentionPopup.h"

#include <QObject>
#include <QPointer>
#include <QTextCursor>

#include <optional>

class QKeyEvent;

namespace rq::store {
class AppStore;
}

namespace rq::editor {


class ScriptEditor;

// Where a name suggestion stands: from the at sign to the caret, and the text typed after the sign.
struct MentionTrigger
{
    int from = 0;
    int to = 0;
    QString query;
};

// The suggestion at a caret: the at sign must begin the run of text before the caret or follow a
// space, be followed only by characters that are neither white space nor an at sign, and stand
// outside a code block. A run ends at a mention, a line break, a change of marks and the block start.
std::optional<MentionTrigger> findMentionTrigger(const QTextCursor &caret);

// Name suggestions in the script editor: after every step the trigger is worked out; while one is
// active the list of matching characters, props and locations floats below the at sign, Escape,
// Arrow Up, Arrow Down and Enter go to it before any other key handler, and choosing a name
// replaces the at sign and the query by a mention and one space. Backspace directly after a mention
// turns it back into a plain at sign. The records are read from the store at the moment of typing.
class NameSuggestions : public QObject
{
    Q_OBJECT

public:
    NameSuggestions(ScriptEditor &editor, store::AppStore &store);
    ~NameSuggestions() override;

    bool isActive() const { return m_active.has_value(); }
    std::optional<MentionTrigger> active() const { return m_active; }
    MentionPopup *popup() const { return m_popup; }

    void chooseSuggestion(int index);

private:
    bool interceptKey(QKeyEvent *event);
    void evaluate();
    void start(const MentionTrigger &trigger);
    void refresh(const MentionTrigger &trigger);
    void end();
    QRect anchorRect(const MentionTrigger &trigger) const;
    bool backspaceAfterMention();

    ScriptEditor &m_editor;
    store::AppStore &m_store;
    std::optional<MentionTrigger> m_active;
    QList<MentionItem> m_candidates;
    QPointer<MentionPopup> m_popup;
    // The start of the suggestion that Escape dismissed; -1 when none.
    int m_dismissedFrom = -1;
};

} // namespace rq::editor
