#include "ui/editor/SpellChecker.h"

#include "ui/editor/ScriptEditor.h"
#include "ui/theme/FixedColors.h"
#include "ui/editor/ScriptHighlighter.h"

#include <QEvent>

#include <hunspell.h>

#include <QTextDocument>

#include <QElapsedTimer>
#include <QPointer>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rq::editor {

namespace {

struct HunspellDeleter
{
    void operator()(Hunhandle *handle) const { Hunspell_destroy(handle); }
};
using HunspellHandle = std::unique_ptr<Hunhandle, HunspellDeleter>;

// The English dictionary, or null when it is not installed: the words are then all taken as known.
HunspellHandle readDictionary()
{
    const char *aff = "/usr/share/hunspell/en_US.aff";
    const char *dic = "/usr/share/hunspell/en_US.dic";
    std::error_code ec;
    if (!std::filesystem::exists(aff, ec) || !std::filesystem::exists(dic, ec))
        return nullptr;
    return HunspellHandle(Hunspell_create(aff, dic));
}

// The dictionary and the words looked up in it. It is read on a worker thread and taken over by the
// GUI thread in one place, the announcement that the worker queues when it is done: every word counts
// as known until then, and from then on the spell checkers are told to mark their whole text. Taking
// it over anywhere else (while a document is being highlighted) would mark part of a text at once
// and leave the rest to the announcement.
class Dictionary
{
public:
    static Dictionary &instance()
    {
        static Dictionary dictionary;
        return dictionary;
    }

    void startLoading()
    {
        if (m_adopted || m_loading.valid())
            return;
        QObject *notifier = &m_notifier;
        m_loading = std::async(std::launch::async, [notifier] {
            HunspellHandle read = readDictionary();
            QMetaObject::invokeMethod(notifier, [] { Dictionary::instance().announce(); }, Qt::QueuedConnection);
            return read;
        });
    }

    // The dictionary once it is read and announced; null before, and when it is not installed.
    Hunhandle *available()
    {
        startLoading();
        return m_hunspell.get();
    }

    bool isReady()
    {
        startLoading();
        return m_adopted;
    }

    // Takes the dictionary over at once, and tells the spell checkers as the announcement would.
    void waitUntilReady()
    {
        startLoading();
        if (m_loading.valid())
            m_loading.wait();
        announce();
    }

    void whenReady(QObject *context, std::function<void()> onReady)
    {
        std::erase_if(m_listeners, [](const Listener &l) { return !l.context; });
        m_listeners.push_back({context, std::move(onReady)});
    }

    bool knows(std::u16string_view word)
    {
        if (const auto cached = m_known.find(word); cached != m_known.end())
            return cached->second;
        const bool known = Hunspell_spell(m_hunspell.get(),
                                            QStringView(word.data(), qsizetype(word.size())).toUtf8().constData()) != 0;
        if (m_known.size() > 50000)
            m_known.clear();
        m_known.emplace(word, known);
        return known;
    }

private:
    // Runs on the GUI thread, outside any formatting.
    void announce()
    {
        if (m_adopted)
            return;
        m_hunspell = m_loading.get();
        m_adopted = true;
        if (!m_hunspell)
            return;
        const std::vector<Listener> listeners = std::move(m_listeners);
        m_listeners.clear();
        for (const Listener &l : listeners)
            if (l.context)
                l.onReady();
    }

    // Words are looked up in the text itself, without a copy of each.
    struct WordHash
    {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };
    struct Listener
    {
        QPointer<QObject> context;
        std::function<void()> onReady;
    };

    QObject m_notifier;
    std::future<HunspellHandle> m_loading;
    bool m_adopted = false;
    HunspellHandle m_hunspell;
    std::vector<Listener> m_listeners;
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

// A block longer than this (a long pasted text) gets no spelling formats: a text layout splits its
// runs of script at every format, and many marks in a long run cost it more than linear time.
// Its misspelt words are underlined as its lines are painted, only in the lines in sight.
constexpr int longBlockLength = 4096;

// A wavy line under the run from `x1` to `x2` at `y`, as a misspelt word's underline.
void drawWave(QPainter &painter, double x1, double x2, double y)
{
    QPainterPath wave;
    wave.moveTo(x1, y);
    bool up = true;
    for (double x = x1 + 2; x < x2 + 2; x += 2, up = !up)
        wave.lineTo(std::min(x, x2), y + (up ? -1.0 : 1.0));
    painter.drawPath(wave);
}

// The marks of the misspelt words in the lines of one long block that lie in `exposed`.
void markLongBlock(QPainter &painter, const QTextBlock &block, const QRect &exposed)
{
    const QTextLayout *layout = block.layout();
    const QPointF origin = layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const double top = origin.y() + line.y();
        if (top > exposed.bottom())
            break;
        if (top + line.height() < exposed.top())
            continue;
        QTextCursor range(block);
        range.setPosition(block.position() + line.textStart());
        range.setPosition(block.position() + line.textStart() + line.textLength(), QTextCursor::KeepAnchor);
        const double baseline = top + line.ascent() + 2;
        for (const auto &[start, length] : misspeltWords(range.selectedText())) {
            const double a = line.cursorToX(line.textStart() + start);
            const double b = line.cursorToX(line.textStart() + start + length);
            drawWave(painter, origin.x() + std::min(a, b), origin.x() + std::max(a, b), baseline);
        }
    }
}

void markLongBlocks(ScriptEditor &editor, QPainter &painter, const QRect &exposed)
{
    if (!editor.spellcheckEnabled())
        return;
    QAbstractTextDocumentLayout *layout = editor.document()->documentLayout();
    const int from = layout->hitTest(exposed.topLeft(), Qt::FuzzyHit);
    if (from < 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(misspeltFormat().underlineColor(), 1));
    painter.setBrush(Qt::NoBrush);
    for (QTextBlock block = editor.document()->findBlock(from); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > exposed.bottom())
            break;
        if (block.length() > longBlockLength && box.intersects(exposed))
            markLongBlock(painter, block, exposed);
    }
    painter.restore();
}

// Follows the editor's spellcheck setting, and marks the script once the dictionary arrives: only
// the blocks that hold a misspelt word are formatted again, a few at a time, so that the editor
// stays responsive while a long script is gone through.
class SpellCheckWatcher : public QObject
{
public:
    SpellCheckWatcher(ScriptEditor &editor) : QObject(&editor), m_editor(editor) {}

    void markWhenDictionaryArrives()
    {
        if (isSpellingDictionaryReady())
            return;
        Dictionary::instance().whenReady(this, [this] {
            m_nextBlock = 0;
            markSomeBlocks();
        });
    }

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

private:
    void markSomeBlocks()
    {
        if (!m_editor.spellcheckEnabled())
            return;
        constexpr qint64 sliceNs = 4'000'000;
        QElapsedTimer clock;
        clock.start();
        QTextBlock block = m_editor.document()->findBlockByNumber(m_nextBlock);
        m_editor.runDisplayChange([&] {
            for (; block.isValid() && clock.nsecsElapsed() < sliceNs; block = block.next(), ++m_nextBlock)
                if (!misspeltWords(block.text()).empty())
                    m_editor.highlighter()->rehighlightBlock(block);
        });
        if (block.isValid())
            QTimer::singleShot(0, this, [this] { markSomeBlocks(); });
    }

public:
    ScriptEditor &m_editor;
    bool m_enabled = true;

private:
    int m_nextBlock = 0;
};

} // namespace

void startLoadingSpellingDictionary()
{
    Dictionary::instance().startLoading();
}

bool isSpellingDictionaryReady()
{
    return Dictionary::instance().isReady();
}

void waitForSpellingDictionary()
{
    Dictionary::instance().waitUntilReady();
}

std::vector<std::pair<int, int>> misspeltWords(const QString &text)
{
    std::vector<std::pair<int, int>> ranges;
    Dictionary &dictionary = Dictionary::instance();
    if (!dictionary.available())
        return ranges;
    forEachWord(text, [&](qsizetype start, qsizetype length) {
        const std::u16string_view word(reinterpret_cast<const char16_t *>(text.constData()) + start, std::size_t(length));
        if (!dictionary.knows(word))
            ranges.emplace_back(int(start), int(length));
    });
    return ranges;
}

QTextCharFormat misspeltFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(theme::signalRedColor());
    return format;
}

SpellHighlighter::SpellHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
    if (!isSpellingDictionaryReady())
        Dictionary::instance().whenReady(this, [this] {
            if (m_enabled)
                rehighlight();
        });
}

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
    watcher->markWhenDictionaryArrives();
    editor.addForegroundPainter(
        [watcher](QPainter &painter, const QRect &exposed) { markLongBlocks(watcher->m_editor, painter, exposed); });
    editor.highlighter()->setExtraFormatter(
        [watcher](ScriptHighlighter &highlighter, const QTextBlock &, const QString &text) {
            if (!watcher->m_editor.spellcheckEnabled() || text.size() > longBlockLength)
                return;
            const QTextCharFormat format = misspeltFormat();
            for (const auto &[start, length] : misspeltWords(text))
                highlighter.mergeFormat(start, length, format);
        });
}

} // namespace rq::editor
