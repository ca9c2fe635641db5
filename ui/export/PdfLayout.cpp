/*
 * Lays a project out as pages of positioned text runs and picture placements, before any PDF is
 * written. PdfLayoutBuilder holds the current page, font, size, colour and a vertical position y
 * in inches, which the free step functions read and advance; everything drawn is appended to the
 * current page. layoutPdf runs the title page, script and portfolio sections in turn, each opening
 * pages as it needs them, and stamps footers last, once every page exists. Each distinct picture
 * content is prepared once and placements refer to it by index.
 */
#include "ui/export/PdfLayout.h"

#include "ui/core/Base64.h"
#include "ui/export/TextWrap.h"
#include "ui/script/NodeNames.h"
#include "ui/script/ScriptBlocks.h"

#include <QRegularExpression>

#include <optional>

namespace rq::exporting {

namespace {

using namespace PdfGeometry;

// Limits are compared with a little slack, so that the sums of 0.16 steps do not break a page one
// line early.
constexpr double slack = 1e-9;

constexpr PdfColor black{0, 0, 0};
constexpr PdfColor footerGrey{150, 150, 150};

QStringList splitLines(const QString &text)
{
    // Static so the pattern is compiled once; CR LF is tried first so it counts as one break, not
    // two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

struct ScriptColumn
{
    double x;
    double width;
};

// A left edge and a wrap width in inches; dialogue, for example, runs from 2.5 to 6 inches.
ScriptColumn columnFor(const std::string &type)
{
    using namespace script;
    if (type == NodeType::character)
        return {3.5, 3};
    if (type == NodeType::dialogue)
        return {2.5, 3.5};
    if (type == NodeType::parenthetical)
        return {3, 2.5};
    if (type == NodeType::transition)
        return {5.5, 2};
    return {1.5, 5.27}; // scene headings, action, shots and every other kind
}

QString textOr(const core::Value &value, const QString &fallback)
{
    const QString text = value.toQString();
    return text.isEmpty() ? fallback : text;
}

} // namespace

PdfLayoutBuilder::PdfLayoutBuilder()
{
    m_layout.pages.emplace_back();
}

void PdfLayoutBuilder::drawLine(const QByteArray &line, double x, double lineY)
{
    m_layout.pages[m_page].items.emplace_back(PdfTextRun{m_font, m_size, m_color, x, lineY, line});
}

void PdfLayoutBuilder::drawText(const QString &text, double x, double baseline, bool centred)
{
    // The step between lines in inches: at 12 points, 1.15 × 12 / 72 ≈ 0.192.
    const double step = lineHeightFactor * m_size / 72.0;
    double lineY = baseline;
    for (const QString &line : splitLines(text)) {
        const QByteArray encoded = toWinAnsi(line);
        double left = x;
        // Half the measured line width, converted to inches at the current size, is taken off x.
        if (centred)
            left = x - textWidth(m_font, encoded, false) / 100.0 * m_size / 72.0 / 2.0;
        if (!encoded.isEmpty())
            drawLine(encoded, left, lineY);
        lineY += step;
    }
}

std::vector<QByteArray> PdfLayoutBuilder::wrap(const QString &text, double widthInches) const
{
    QString normalized = text;
    // CR LF is folded first; folding lone CR first would turn each CR LF into two breaks.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return wrapText(toWinAnsi(normalized), widthInches, m_font, m_size);
}

bool PdfLayoutBuilder::placeImage(const std::string &dataUrl, double x, double top, double width, double height,
                                  QString *error)
{
    // Everything before the first comma, the media type included, is ignored; the format is told
    // by the decoded bytes alone.
    const std::size_t comma = dataUrl.find(',');
    if (comma == std::string::npos) {
        *error = QStringLiteral("the data URL holds no data");
        m_layout.imageFailures.push_back(*error);
        return false;
    }
    const std::string_view text = std::string_view(dataUrl).substr(comma + 1);
    const std::optional<QByteArray> decoded = core::decodeBase64(text);
    if (!decoded) {
        *error = QStringLiteral("the data URL's Base64 text is broken");
        m_layout.imageFailures.push_back(*error);
        return false;
    }
    const QByteArray &bytes = *decoded;
    // The decoded bytes are the cache key: equal pictures share one entry in images, and bytes
    // that failed once return their recorded reason without being prepared again. Every failure
    // still adds to imageFailures, so it holds one entry per failed placement; error must not be
    // null.
    int index = m_imageIndex.value(bytes, -1);
    if (index < 0) {
        if (const auto known = m_imageErrors.constFind(bytes); known != m_imageErrors.constEnd()) {
            *error = known.value();
            m_layout.imageFailures.push_back(*error);
            return false;
        }
        PreparedImage prepared = preparePhoto(bytes);
        if (!prepared.image) {
            m_imageErrors.insert(bytes, prepared.error);
            *error = prepared.error;
            m_layout.imageFailures.push_back(*error);
            return false;
        }
        index = int(m_layout.images.size());
        m_layout.images.push_back(std::move(prepared.image));
        m_imageIndex.insert(bytes, index);
    }
    m_layout.pages[m_page].items.emplace_back(PdfImagePlacement{index, x, top, width, height});
    return true;
}

void PdfLayoutBuilder::addPage()
{
    m_layout.pages.emplace_back();
    m_page = int(m_layout.pages.size()) - 1;
}

void PdfLayoutBuilder::selectPage(int pageNumber)
{
    // Out-of-range numbers are clamped: 0 selects page 1, and a number past the end selects the
    // last page.
    m_page = std::clamp(pageNumber, 1, pageCount()) - 1;
}

void drawTitlePage(PdfLayoutBuilder &doc, const core::Value &metadata)
{
    doc.setTextColor(black);
    doc.setFont(PdfFont::CourierBold);
    doc.setFontSize(24);
    // The title's baseline is 4.845 inches, one inch above "Written by" at 5.845; the author's
    // name falls one 12-point step lower, near 6.037.
    doc.drawText(textOr(metadata["title"], QStringLiteral("Untitled")).toUpper(), centre, pageHeight / 2 - 1, true);

    doc.setFont(PdfFont::Courier);
    doc.setFontSize(12);
    doc.drawText(QStringLiteral("Written by\n") + textOr(metadata["author"], QStringLiteral("Unknown Author")), centre,
                 pageHeight / 2, true);

    const QString contact = metadata["contact"].toQString();
    if (!contact.isEmpty())
        doc.drawText(contact, margin, pageHeight - 1 - 0.5);

    // Later sections start on the page after the title page; without a title page they start on
    // the builder's first page.
    doc.addPage();
    doc.y = top;
}

void drawScript(PdfLayoutBuilder &doc, const core::Value &script)
{
    doc.setTextColor(black);
    doc.setFont(PdfFont::Courier);
    doc.setFontSize(12);
    // Whether the current page already holds a line of the script: a block too long for any page
    // starts on the page it meets when that page is still empty.
    bool pageHasScript = false;
    script::forEachBlock(script, [&](const script::ScriptBlock &block) {
        QString text = script::blockText(block.node, script::MentionText::Label);
        if (!block.listPrefix.isEmpty())
            text.prepend(block.listPrefix);
        if (text.isEmpty()) {
            doc.y += scriptStep;
            return;
        }
        const ScriptColumn column = columnFor(block.type);
        if (block.type == script::NodeType::sceneHeading) {
            doc.setFont(PdfFont::CourierBold);
            // The extra blank step before a scene heading comes before the fit test, so it counts
            // toward whether the block moves.
            doc.y += scriptStep;
        } else {
            doc.setFont(PdfFont::Courier);
        }
        const std::vector<QByteArray> lines = doc.wrap(text, column.width);
        const auto count = double(lines.size());
        // From a top of 1 inch to a bottom of 10.69, a page holds at most 60 steps of 0.16 (1 +
        // 0.16 × 60 = 10.6). A block that does not fit below y moves whole to a new page, unless
        // it has over 60 lines and the current page holds no script yet.
        const bool fitsAnyPage = top + scriptStep * count <= scriptBottom + slack;
        if (doc.y + scriptStep * count > scriptBottom + slack && (fitsAnyPage || pageHasScript)) {
            doc.addPage();
            doc.y = top;
            pageHasScript = false;
        }
        for (const QByteArray &line : lines) {
            // Only a block longer than a page reaches the bottom here; it goes on on the next page.
            if (doc.y + scriptStep > scriptBottom + slack) {
                doc.addPage();
                doc.y = top;
            }
            if (!line.isEmpty())
                doc.drawLine(line, column.x, doc.y);
            pageHasScript = true;
            doc.y += scriptStep;
        }
        doc.y += scriptStep;
    });
}

void addPortfolioSection(PdfLayoutBuilder &doc, const QString &heading, const core::Value &records)
{
    // A non-array or empty list adds no page and no heading.
    if (!records.isArray() || records.size() == 0)
        return;
    doc.addPage();
    doc.y = top;
    doc.setTextColor(black);
    doc.setFont(PdfFont::HelveticaBold);
    doc.setFontSize(18);
    doc.drawText(heading, margin, top);
    doc.y = 1.5;
    doc.setFontSize(12);

    for (const core::Value &record : records.items()) {
        // A record opens a new page once y passes 9.69 inches; a record already begun is not
        // moved.
        if (doc.y > pageHeight - 1 - 1 + slack) {
            doc.addPage();
            doc.y = top;
        }
        doc.setFont(PdfFont::HelveticaBold);
        doc.drawText(textOr(record["name"], QStringLiteral("Unnamed")), margin, doc.y);
        doc.y += portfolioStep;
        doc.setFont(PdfFont::Helvetica);

        const core::Value &photo = record["photoDataUrl"];
        if (photo.isString() && photo.toStdString().starts_with("data:")) {
            QString error;
            // The photo's top is at y; y moves 1.6 inches only when it was placed, so a failed
            // photo leaves no gap.
            if (doc.placeImage(photo.toStdString(), margin, doc.y, photoSize, photoSize, &error))
                doc.y += 1.6;
        }

        const QString description = record["description"].toQString();
        if (!description.isEmpty()) {
            // Descriptions wrap to 6 inches, from the margin to 7 inches; unlike the script, a
            // line moves to a new page only once y itself passes 10.69.
            for (const QByteArray &line : doc.wrap(description, 6)) {
                if (doc.y > scriptBottom + slack) {
                    doc.addPage();
                    doc.y = top;
                }
                if (!line.isEmpty())
                    doc.drawLine(line, margin, doc.y);
                doc.y += portfolioStep;
            }
        }
        doc.y += 0.5;
    }
}

void stampPageFooters(PdfLayoutBuilder &doc)
{
    const int pages = doc.pageCount();
    // Runs after every section so each page, the title page included, ends with its footer;
    // selectPage counts pages from 1.
    for (int page = 1; page <= pages; ++page) {
        doc.selectPage(page);
        doc.setFont(PdfFont::CourierOblique);
        doc.setFontSize(10);
        doc.setTextColor(footerGrey);
        doc.drawText(QStringLiteral("Created with ReelQuill"), centre, pageHeight - 0.5, true);
    }
}

PdfDocumentLayout layoutPdf(const core::Value &projectData, const core::Value &script, const PdfExportOptions &options)
{
    PdfLayoutBuilder doc;
    doc.y = top;
    if (options.includeTitlePage)
        drawTitlePage(doc, projectData["metadata"]);
    if (options.includeScript)
        drawScript(doc, script);
    // Sections run characters, locations, then props, whatever the order of the option fields.
    if (options.includeCharacters)
        addPortfolioSection(doc, QStringLiteral("CHARACTERS"), projectData["characters"]);
    if (options.includeLocations)
        addPortfolioSection(doc, QStringLiteral("LOCATIONS"), projectData["locations"]);
    if (options.includeProps)
        addPortfolioSection(doc, QStringLiteral("PROPS"), projectData["props"]);
    // With no section chosen the layout still has the builder's first page, which gets a footer.
    stampPageFooters(doc);
    return doc.take();
}

} // namespace rq::exporting
