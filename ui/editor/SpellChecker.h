#pragma once

#include <QSyntaxHighlighter>

#include <utility>
#include <vector>

namespace rq::editor {

class ScriptEditor;

// The en_US dictionary is read on a worker thread (it takes a fifth of a second): starting the
// read early keeps it off the way of whatever shows text first. Until it is ready every word counts
// as known; the spell checkers mark their text again when it arrives.
void startLoadingSpellingDictionary();
bool isSpellingDictionaryReady();
// Blocks until the dictionary is read (for tools and tests that check words at once).
void waitForSpellingDictionary();

// The words of a text that the dictionary does not know, as (start, length) ranges. Without the
// dictionary (not installed, or not read yet) every word counts as known.
std::vector<std::pair<int, int>> misspeltWords(const QString &text);

// The wavy underline of a misspelt word.
QTextCharFormat misspeltFormat();

// Underlines misspelt words of a plain text field while enabled.
class SpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit SpellHighlighter(QTextDocument *document);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

protected:
    void highlightBlock(const QString &text) override;

private:
    bool m_enabled = true;
};

// Spell checking of the script editor: follows its spellcheck setting and underlines misspelt words
// on top of the editor's own display formats.
void installSpellChecking(ScriptEditor &editor);

} // namespace rq::editor
