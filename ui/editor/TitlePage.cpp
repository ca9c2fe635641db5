/*
 * Builds the title page: a painted sheet with three TitleField editors (title, author and contact)
 * and a "Written by" label at fixed places on it. Typing flows from each field's textEdited signal
 * into the store's metadata. Metadata changes in the store come back through showMetadata and
 * showText. showText sets m_showing while it replaces the text, so that change is not reported as
 * an edit and sent to the store again. The spellcheck setting and the theme's colours are applied
 * on construction and again whenever they change.
 */
#include "ui/editor/TitlePage.h"

#include "ui/editor/PageGeometry.h"
#include "ui/editor/PagePainter.h"
#include "ui/editor/SpellChecker.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace rq::editor {

using core::Value;

namespace {

// One page gap above and below the sheet, so that the first script page stands a gap below it;
// the sheet's inner spacing is the page margin.
constexpr int outerSpace = sheetGap;
constexpr int padding = sheetMargin;
// The title starts 30 % of the sheet's inner width below the top of its inner area.
constexpr double titleTop = 0.3 * (sheetWidth - 2 * padding);

QFont monoFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Courier Prime"));
    font.setFamilies({QStringLiteral("Courier Prime"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The contact lines are 14 px text with a line height of 1.5: 21 px from one line to the next.
constexpr int contactTextSize = 14;
// 1.5 × 14 px gives 21 px from one line to the next.
constexpr double contactLineHeight = 1.5 * contactTextSize;

QTextBlockFormat contactLineFormat()
{
    QTextBlockFormat format;
    format.setLineHeight(contactLineHeight, QTextBlockFormat::FixedHeight);
    return format;
}

QString textOf(const Value &metadata, const char *key)
{
    const Value &value = metadata[key];
    // Missing or non-string values show as an empty field.
    return value.isString() ? value.toQString() : QString();
}

} // namespace

TitleField::TitleField(bool singleLine, QWidget *parent) : QTextEdit(parent), m_singleLine(singleLine)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(singleLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // The highlighter is created with the document as its parent, so the document owns it.
    m_spell = new SpellHighlighter(document());
    // textChanged fires both for typing and for showText; m_showing tells them apart, so only
    // typing is reported.
    connect(this, &QTextEdit::textChanged, this, [this] {
        alignOneLine();
        if (!m_showing)
            Q_EMIT textEdited(toPlainText());
    });
}

void TitleField::setCentred(bool centred)
{
    // Remembered so that alignOneLine can fall back to the left edge and return to centred later.
    m_centred = centred;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
    alignOneLine();
}

void TitleField::alignOneLine()
{
    if (!m_singleLine)
        return;
    QTextOption option = document()->defaultTextOption();
    // A text centred in a line narrower than itself would start beyond the left edge, where no
    // scrolling reaches it.
    const bool fits = document()->idealWidth() <= viewport()->width();
    const Qt::Alignment alignment = m_centred && fits ? Qt::AlignHCenter : Qt::AlignLeft;
    // This runs on every text change and resize, so it returns early when the wrap mode and
    // alignment are already right.
    if (option.wrapMode() == QTextOption::NoWrap && option.alignment() == alignment)
        return;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

// An unfocused one-line field shows the start of its text.
void TitleField::showStart()
{
    // A focused field keeps its scroll position so the caret stays in view.
    if (m_singleLine && !hasFocus())
        horizontalScrollBar()->setValue(0);
}

void TitleField::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    alignOneLine();
    showStart();
}

void TitleField::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (m_singleLine)
        ensureCursorVisible();
}

void TitleField::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    showStart();
}

void TitleField::showText(const QString &text)
{
    // Identical text is left alone, which keeps the caret and the undo history.
    if (toPlainText() == text)
        return;
    m_showing = true;
    // The document's wrap mode and alignment are saved and put back, so they survive the
    // replacement of the text.
    const QTextOption option = document()->defaultTextOption();
    setPlainText(text);
    document()->setDefaultTextOption(option);
    alignOneLine();
    m_showing = false;
    showStart();
}

void TitleField::setHint(const QString &hint)
{
    m_hint = hint;
    viewport()->update();
}

void TitleField::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // The hint shows only while the field is empty.
    if (m_hint.isEmpty() || !document()->isEmpty())
        return;
    // The hint is laid out as typed text is: in the same font and alignment, its lines as far apart.
    QTextDocument hint;
    hint.setDocumentMargin(document()->documentMargin());
    hint.setDefaultFont(document()->defaultFont());
    hint.setDefaultTextOption(document()->defaultTextOption());
    hint.setPlainText(m_hint);
    QTextCursor all(&hint);
    all.select(QTextCursor::Document);
    // The first block's format is copied, such as the contact field's 21 px line height, so the
    // hint's lines are spaced like typed lines.
    all.setBlockFormat(document()->firstBlock().blockFormat());
    hint.setTextWidth(viewport()->width());
    QPainter painter(viewport());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The hint is drawn in the placeholder colour instead of the text colour.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::PlaceholderText));
    hint.documentLayout()->draw(&painter, context);
}

void TitleField::keyPressEvent(QKeyEvent *event)
{
    // One-line fields swallow Enter so that no second line can start.
    if (m_singleLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TitleField::insertFromMimeData(const QMimeData *source)
{
    // Data without text is ignored. Text that arrives with rich content is still inserted as plain
    // text only.
    if (!source->hasText())
        return;
    QString text = source->text();
    if (m_singleLine) {
        // CRLF is replaced first, so a Windows line end becomes one space and not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    textCursor().insertText(text);
}

TitlePage::TitlePage(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_painter(std::make_unique<PagePainter>())
{
    setProperty("class", QStringLiteral("title-page"));
    // The height is a gap, the sheet, then another gap.
    setFixedHeight(outerSpace + sheetHeight + outerSpace);
    setMinimumWidth(sheetWidth);

    m_title = new TitleField(true, this);
    m_title->setObjectName(QStringLiteral("titleField"));
    QFont titleFont = monoFont(32, true);
    // Upper case applies to display only; the stored title keeps the case that was typed.
    titleFont.setCapitalization(QFont::AllUppercase);
    m_title->setFont(titleFont);
    m_title->document()->setDefaultFont(titleFont);
    m_title->setHint(QStringLiteral("UNTITLED"));
    m_title->setCentred(true);
    m_title->setFixedSize(600, int(QFontMetrics(titleFont).height() + 4));

    m_writtenBy = new QLabel(QStringLiteral("Written by"), this);
    m_writtenBy->setFont(monoFont(16));
    m_writtenBy->adjustSize();

    m_author = new TitleField(true, this);
    m_author->setObjectName(QStringLiteral("authorField"));
    m_author->setFont(monoFont(16));
    m_author->document()->setDefaultFont(monoFont(16));
    m_author->setHint(QStringLiteral("Author Name"));
    m_author->setCentred(true);
    m_author->setFixedSize(400, int(QFontMetrics(monoFont(16)).height() + 4));

    m_contact = new TitleField(false, this);
    m_contact->setObjectName(QStringLiteral("contactField"));
    m_contact->setFont(monoFont(contactTextSize));
    m_contact->document()->setDefaultFont(monoFont(contactTextSize));
    m_contact->setHint(QStringLiteral("Contact Info\nPhone / Email\nAddress"));
    m_contact->setFixedSize(300, 100);
    {
        // Line height 1.5 for every line, also those typed later (new blocks take this format).
        QTextCursor cursor(m_contact->document());
        // The document holds one empty block here, so this sets that block's format, and new
        // blocks inherit it.
        cursor.setBlockFormat(contactLineFormat());
    }

    connect(m_title, &TitleField::textEdited, this,
            [this](const QString &text) { m_store.updateMetadata(Value::object({{"title", text}})); });
    connect(m_author, &TitleField::textEdited, this,
            [this](const QString &text) { m_store.updateMetadata(Value::object({{"author", text}})); });
    connect(m_contact, &TitleField::textEdited, this,
            [this](const QString &text) { m_store.updateMetadata(Value::object({{"contact", text}})); });

    // The callback ignores the selected value and rereads all the metadata from the store.
    store.subscribe(
        this, [](const store::AppState &s) { return s.projectData["metadata"]; }, [this](const Value &) { showMetadata(); });
    store.subscribe(
        this, [](const store::AppState &s) { return s.globalSettings; }, [this](const Value &) { applySettings(); });
    // Called once here so the page shows the current metadata, settings and colours from the
    // start.
    showMetadata();
    applySettings();
    applyColors();
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { applyColors(); });
}

TitlePage::~TitlePage() = default;

QRect TitlePage::sheetRect() const
{
    // The sheet is centred horizontally: a widget 100 px wider than the sheet puts the sheet's
    // left edge at 50.
    return {(width() - sheetWidth) / 2, outerSpace, sheetWidth, sheetHeight};
}

void TitlePage::showMetadata()
{
    const Value &metadata = m_store.state().projectData["metadata"];
    m_title->showText(textOf(metadata, "title"));
    m_author->showText(textOf(metadata, "author"));
    m_contact->showText(textOf(metadata, "contact"));
    const QTextBlockFormat shown = m_contact->document()->firstBlock().blockFormat();
    // The blocks created by setPlainText in showText may lack the 21 px fixed line height. When
    // the first block does, the format is merged into every block.
    if (shown.lineHeightType() != QTextBlockFormat::FixedHeight || shown.lineHeight() != contactLineHeight) {
        QTextCursor cursor(m_contact->document());
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(contactLineFormat());
    }
}

void TitlePage::applySettings()
{
    const Value &spellcheck = m_store.state().globalSettings["spellcheck"];
    // Spelling stays on unless the setting is explicitly false; a missing or non-boolean value
    // enables it.
    const bool enabled = !(spellcheck.isBool() && !spellcheck.toBool());
    for (TitleField *field : {m_title, m_author, m_contact})
        field->spellHighlighter()->setEnabled(enabled);
}

void TitlePage::applyColors()
{
    const theme::ThemeColors &theme = theme::themeColors();
    // Black on the white sheet of the light theme; the theme's text colour on the dark sheet.
    const QColor text = theme::isDarkTheme() ? theme.textPrimary : theme::inkColor();
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_author, m_contact, m_writtenBy}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
        w->setPalette(palette);
    }
    // The style sheet prints the fields in the same colour.
    setProperty("ink", theme::isDarkTheme() ? QString() : QStringLiteral("black"));
    update();
}

void TitlePage::placeFields()
{
    const QRect sheet = sheetRect();
    const int inner = sheet.left() + padding;
    const int innerWidth = sheetWidth - 2 * padding;
    const int centre = inner + innerWidth / 2;
    // titleTop is rounded to the nearest pixel.
    const int titleY = sheet.top() + padding + int(titleTop + 0.5);
    m_title->move(centre - m_title->width() / 2, titleY);
    // The label sits 40 px below the title, and the author field sits 8 px below the label.
    const int bylineY = titleY + m_title->height() + 40;
    m_writtenBy->move(centre - m_writtenBy->width() / 2, bylineY);
    m_author->move(centre - m_author->width() / 2, bylineY + m_writtenBy->height() + 8);
    // QRect::bottom() is the last pixel row, so adding 1 gives the sheet's lower edge. The contact
    // field ends one padding above it.
    m_contact->move(inner, sheet.bottom() + 1 - padding - m_contact->height());
}

void TitlePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fields are placed again whenever the width changes, because the sheet is centred
    // horizontally and every field is positioned from it.
    placeFields();
}

void TitlePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PageGeometry geometry;
    // The sheet is painted in the theme's secondary background colour, with default page geometry.
    m_painter->paintSheet(painter, sheetRect().topLeft(), geometry, theme::themeColors().bgSecondary);
}

} // namespace rq::editor
