#include "ui/views/DashboardView.h"

#include "ui/store/AppStore.h"
#include "ui/views/CentredColumn.h"
#include "ui/views/OneLineField.h"
#include "ui/views/StatCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace rq::views {

namespace {

// One step of the walk over a script tree: the children of a node and the next one to visit.
struct Frame
{
    const core::Array *children;
    std::size_t next;
};

bool isWordSeparator(char16_t c)
{
    switch (c) {
    case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Where the text of a script goes: into a string, or counted as words on the way, as if the pieces
// stood in one string.
struct TextCollector
{
    QString &out;
    void add(QStringView piece) { out += piece; }
};

struct WordCounter
{
    int words = 0;
    bool inWord = false;
    void add(QStringView piece)
    {
        for (QChar c : piece) {
            const bool separator = isWordSeparator(c.unicode());
            if (!separator && !inWord)
                ++words;
            inWord = !separator;
        }
    }
};

template<typename Sink>
void addNodeText(const core::Value &node, Sink &sink, std::vector<Frame> &pending)
{
    if (node.isMissing() || node.isNull())
        return;
    if (node.isString()) {
        sink.add(node.toQString());
        return;
    }
    const core::Value &text = node["text"];
    if (text.isString() && !text.toStdString().empty()) {
        sink.add(text.toQString());
        sink.add(u" ");
        return;
    }
    const core::Value &content = node["content"];
    if (content.isArray()) {
        pending.push_back({&content.items(), 0});
        return;
    }
    sink.add(u" ");
}

// The dashboard's own text rule, over one node and everything under it. `pending` is empty before
// and after; it is passed in so that one walk's blocks share it.
template<typename Sink>
void addTreeText(const core::Value &node, Sink &sink, std::vector<Frame> &pending)
{
    addNodeText(node, sink, pending);
    while (!pending.empty()) {
        Frame &top = pending.back();
        if (top.next >= top.children->size()) {
            pending.pop_back();
            continue;
        }
        const core::Value &child = (*top.children)[top.next++];
        addNodeText(child, sink, pending); // may grow `pending`; `top` is not used after this
    }
}

// The whole tree by the dashboard's rule, quotations and lists included: their own text and the
// bare strings among their children count, which the exports' walk over the blocks passes over.
template<typename Sink>
void addScriptText(const core::Value &node, Sink &sink)
{
    std::vector<Frame> pending;
    addTreeText(node, sink, pending);
}

// The HTML form of a script without its tags: every "<" through the next ">" (or the end) goes.
QString withoutTags(const QString &html)
{
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            out += QStringView(html).mid(i);
            break;
        }
        out += QStringView(html).mid(i, open - i);
        const qsizetype close = html.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        i = close + 1;
    }
    return out;
}

const int maxPageWidth = 1000;

core::Value metadataChange(const QString &key, const QString &text)
{
    return core::Value::object({{key.toStdString(), core::Value(text)}});
}

double listLength(const core::Value &list)
{
    return list.isArray() ? double(list.size()) : 0.0;
}

} // namespace

QString flattenScriptText(const core::Value &node)
{
    QString out;
    TextCollector collector{out};
    addScriptText(node, collector);
    return out;
}

int estimatePageCount(const core::Value &scriptContent)
{
    WordCounter counter;
    if (scriptContent.isString())
        counter.add(withoutTags(scriptContent.toQString()));
    else
        addScriptText(scriptContent, counter);
    return std::max(1, (counter.words + 249) / 250);
}

DashboardView::DashboardView(store::AppStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("DashboardView"));
    auto *page = new QWidget(this);
    new CentredColumnLayout(page, maxPageWidth, this);

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(0);
    column->addLayout(buildHeader(page));
    column->addSpacing(40);

    auto *overview = new QLabel(QStringLiteral("Project Overview"), page);
    overview->setObjectName(QStringLiteral("overviewHeading"));
    column->addWidget(overview);
    column->addSpacing(20);
    column->addWidget(buildCards(page));
    column->addStretch(1);
    connectControls();

    m_store.subscribe(
        this, [](const store::AppState &state) { return state.projectData; }, [this](const core::Value &) { refresh(); });
    refresh();
}

// The header: the title over the three metadata fields, and the button back to the script.
QHBoxLayout *DashboardView::buildHeader(QWidget *page)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(24);
    auto *metadata = new QVBoxLayout;
    metadata->setSpacing(0);
    auto *title = new QLineEdit(page);
    title->setObjectName(QStringLiteral("dashboardTitle"));
    title->setPlaceholderText(QStringLiteral("Project Title"));
    title->setAccessibleName(QStringLiteral("Project Title"));
    m_fields.push_back({QStringLiteral("title"), title});
    metadata->addWidget(title);
    metadata->addSpacing(8);

    auto *details = new QHBoxLayout;
    details->setSpacing(24);
    struct Detail
    {
        const char *key;
        const char *label;
        const char *placeholder;
    };
    const Detail columns[] = {
        {"genre", "Genre", "e.g. Sci-Fi, Drama"},
        {"duration", "Est. Duration", "e.g. 120 mins"},
        {"language", "Language", "e.g. English"},
    };
    for (const Detail &detail : columns) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(4);
        auto *label = new QLabel(QString::fromUtf8(detail.label), page);
        label->setObjectName(QStringLiteral("metadataLabel"));
        auto *edit = new QLineEdit(page);
        edit->setProperty("class", QStringLiteral("dashboard-input"));
        edit->setPlaceholderText(QString::fromUtf8(detail.placeholder));
        edit->setAccessibleName(label->text());
        cell->addWidget(label);
        cell->addWidget(edit);
        details->addLayout(cell, 1);
        m_fields.push_back({QString::fromUtf8(detail.key), edit});
    }
    metadata->addLayout(details);
    header->addLayout(metadata, 1);

    m_continue = new QPushButton(QStringLiteral("Continue Writing"), page);
    m_continue->setObjectName(QStringLiteral("continueWriting"));
    m_continue->setProperty("class", QStringLiteral("accent-button"));
    m_continue->setProperty("surface", QStringLiteral("--bg-primary"));
    m_continue->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_continue, 0, Qt::AlignTop);
    return header;
}

// The four cards of counts, each opening its view.
QWidget *DashboardView::buildCards(QWidget *page)
{
    m_cardArea = new QWidget(page);
    // The columns follow the width (arrangeCards); the grid itself asks for no more than one
    // card's width, or the columns it has would keep the page as wide as they are.
    m_cardArea->setMinimumWidth(200);
    m_cardGrid = new QGridLayout(m_cardArea);
    m_cardGrid->setContentsMargins(0, 0, 0, 0);
    m_cardGrid->setSpacing(20);
    auto open = [this](const QString &view) { return [this, view] { m_store.setCurrentView(view); }; };
    m_cards = {
        new StatCard(QStringLiteral("file-text"), QStringLiteral("Pages"), 1, open(QStringLiteral("script")), m_cardArea),
        new StatCard(QStringLiteral("users"), QStringLiteral("Characters"), 0, open(QStringLiteral("characters")), m_cardArea),
        new StatCard(QStringLiteral("map-pin"), QStringLiteral("Locations"), 0, open(QStringLiteral("locations")), m_cardArea),
        new StatCard(QStringLiteral("package"), QStringLiteral("Props"), 0, open(QStringLiteral("props")), m_cardArea),
    };
    arrangeCards(maxPageWidth);
    return m_cardArea;
}

void DashboardView::connectControls()
{
    for (const MetadataField &field : m_fields) {
        showStartWhenIdle(field.edit);
        connect(field.edit, &QLineEdit::textEdited, this, [this, key = field.key](const QString &text) {
            m_store.updateMetadata(metadataChange(key, text));
        });
    }
    connect(m_continue, &QPushButton::clicked, this, [this] { m_store.setCurrentView(QStringLiteral("script")); });
}


void DashboardView::refresh()
{
    const core::Value &project = m_store.state().projectData;
    const core::Value &metadata = project["metadata"];
    for (const MetadataField &field : m_fields) {
        const QString text = metadata[field.key.toStdString()].toQString();
        showFieldText(field.edit, text);
    }
    const core::Value &script = project["scriptContent"];
    if (!script.isSameAs(m_countedScript) || script.kind() != m_countedScript.kind()) {
        m_countedScript = script;
        m_pages = estimatePageCount(script);
    }
    m_cards[0]->setValue(m_pages);
    m_cards[1]->setValue(listLength(project["characters"]));
    m_cards[2]->setValue(listLength(project["locations"]));
    m_cards[3]->setValue(listLength(project["props"]));
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeCards(event->size().width());
}

void DashboardView::arrangeCards(int width)
{
    // As many columns of at least 200 px as fit, never more than there are cards.
    const int available = std::min(width, maxPageWidth) - 80;
    const int columns = std::clamp((available + 20) / 220, 1, int(m_cards.size()));
    if (columns == m_cardColumns)
        return;
    m_cardColumns = columns;
    for (StatCard *card : m_cards)
        m_cardGrid->removeWidget(card);
    for (int c = 0; c < 4; ++c)
        m_cardGrid->setColumnStretch(c, c < columns ? 1 : 0);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cardGrid->addWidget(m_cards[i], int(i) / columns, int(i) % columns);
}

} // namespace rq::views
