#include "ui/editor/SpellChecker.h"

#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptHighlighter.h"

#include <QEvent>

#include <hunspell/hunspell.hxx>

#include <QTextDocument>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

    bool knows(std::u16string_view word)
    {
        if (!m_hunspell)
            return true;
        if (const auto cached = m_known.find(word); cached != m_known.end())
            return cached->second;
        const bool known = m_hunspell->spell(
            QStringView(word.data(), qsizetype(word.size())).toUtf8().toStdString());
        if (m_known.size() > 50000)
            m_known.clear();
        m_known.emplace(word, known);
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

    // Words are looked up in the text itself, without a copy of each.
    struct WordHash
    {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };

    std::unique_ptr<Hunspell> m_hunspell;
    std::unordered_map<std::u16string, bool, WordHash, std::equal_to<>> m_known;
};

// Whether a letter starts at `i`; `width` is set to its length in UTF-16 units.
bool letterAt(const QString &text, qsizetype i, int &width)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        width = 2;
        return QChar::isLetter(QChar::surrogateToUcs4(c, text.at(i + 1)));
    }
    width = 1;
    return c.isLetter();
}

// Calls `onWord(start, length)` for every word: letters with inner apostrophes (' or ’). Digits and
// object characters are not words.
template<typename OnWord>
void forEachWord(const QString &text, OnWord &&onWord)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    int width = 1;
    while (i < size) {
        if (!letterAt(text, i, width)) {
            i += width;
            continue;
        }
        const qsizetype start = i;
        for (;;) {
            while (i < size && letterAt(text, i, width))
                i += width;
            const bool apostrophe = i + 1 < size && (text.at(i) == u'\'' || text.at(i) == u'\u2019');
            if (!apostrophe || !letterAt(text, i + 1, width))
                break;
            ++i;
        }
        onWord(start, i - start);
    }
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
                m_editor.highlighter()->rehighlight();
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
    forEachWord(text, [&](qsizetype start, qsizetype length) {
        const std::u16string_view word(reinterpret_cast<const char16_t *>(text.constData()) + start, std::size_t(length));
        if (!Dictionary::instance().knows(word))
            ranges.emplace_back(int(start), int(length));
    });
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
    editor.highlighter()->setExtraFormatter(
        [watcher](ScriptHighlighter &highlighter, const QTextBlock &, const QString &text) {
            if (!watcher->m_editor.spellcheckEnabled())
                return;
            const QTextCharFormat format = misspeltFormat();
            for (const auto &[start, length] : misspeltWords(text))
                highlighter.mergeFormat(start, length, format);
        });
}

} // namespace rq::editor
