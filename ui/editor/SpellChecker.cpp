#include "ui/editor/SpellChecker.h"

#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptHighlighter.h"

#include <QEvent>
#include <QHash>
#include <QRegularExpression>

#include <hunspell/hunspell.hxx>

#include <QTextDocument>

#include <filesystem>
#include <functional>
#include <memory>

namespace rq::editor {

namespace {

class Dictionary
{
public:
    static Dictionary &instance()
    {
        static Dictionary dictionary;
        return dictionary;
    }

    bool knows(const QString &word)
    {
        if (!m_hunspell)
            return true;
        const auto cached = m_known.constFind(word);
        if (cached != m_known.constEnd())
            return *cached;
        const bool known = m_hunspell->spell(word.toStdString());
        if (m_known.size() > 50000)
            m_known.clear();
        m_known.insert(word, known);
        return known;
    }

private:
    Dictionary()
    {
        const char *aff = "/usr/share/hunspell/en_US.aff";
        const char *dic = "/usr/share/hunspell/en_US.dic";
        std::error_code ec;
        if (std::filesystem::exists(aff, ec) && std::filesystem::exists(dic, ec))
            m_hunspell = std::make_unique<Hunspell>(aff, dic);
    }

    std::unique_ptr<Hunspell> m_hunspell;
    QHash<QString, bool> m_known;
};

// A word: letters with inner apostrophes; digits and object characters are not words.
const QRegularExpression &wordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[\\p{L}]+(?:['\\x{2019}][\\p{L}]+)*"));
    return pattern;
}

// Highlighting every block of a long script lays the script out again after each block. With a
// null page size the layout only forgets the changed blocks; restoring the size lays the script out
// once. A highlighting pass that follows finds the formats unchanged and lays out nothing.
void rehighlightAtOnce(QTextDocument *document, const std::function<void()> &rehighlight)
{
    const QSizeF pageSize = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    rehighlight();
    document->setPageSize(pageSize);
}

class SpellCheckWatcher : public QObject
{
public:
    SpellCheckWatcher(ScriptEditor &editor) : QObject(&editor), m_editor(editor) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "spellcheck") {
            const bool enabled = m_editor.spellcheckEnabled();
            if (enabled != m_enabled) {
                m_enabled = enabled;
                rehighlightAtOnce(m_editor.document(), [this] { m_editor.highlighter()->rehighlight(); });
            }
        }
        return false;
    }

public:
    ScriptEditor &m_editor;
    bool m_enabled = true;
};

} // namespace

std::vector<std::pair<int, int>> misspeltWords(const QString &text)
{
    std::vector<std::pair<int, int>> ranges;
    auto it = wordPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!Dictionary::instance().knows(match.captured()))
            ranges.emplace_back(int(match.capturedStart()), int(match.capturedLength()));
    }
    return ranges;
}

QTextCharFormat misspeltFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xE8, 0x11, 0x23));
    return format;
}

SpellHighlighter::SpellHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

void SpellHighlighter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rehighlight();
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    if (!m_enabled)
        return;
    const QTextCharFormat format = misspeltFormat();
    for (const auto &[start, length] : misspeltWords(text))
        setFormat(start, length, format);
}

void installSpellChecking(ScriptEditor &editor)
{
    auto *watcher = new SpellCheckWatcher(editor);
    watcher->m_enabled = editor.spellcheckEnabled();
    editor.installEventFilter(watcher);
    rehighlightAtOnce(editor.document(), [&editor, watcher] {
        editor.highlighter()->setExtraFormatter(
            [watcher](ScriptHighlighter &highlighter, const QTextBlock &, const QString &text) {
                if (!watcher->m_editor.spellcheckEnabled())
                    return;
                const QTextCharFormat format = misspeltFormat();
                for (const auto &[start, length] : misspeltWords(text))
                    highlighter.mergeFormat(start, length, format);
            });
    });
}

} // namespace rq::editor
