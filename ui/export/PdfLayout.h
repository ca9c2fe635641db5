#pragma once

#include "ui/core/Value.h"
#include "ui/export/FontMetrics.h"
#include "ui/export/PdfExportOptions.h"
#include "ui/export/PdfImage.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace rq::exporting {

// The page geometry, in inches from the top-left corner of an A4 portrait page.
namespace PdfGeometry {
constexpr double pageWidthPoints = 595.28;
constexpr double pageHeightPoints = 841.89;
constexpr double pageHeight = 11.69; // every vertical limit is measured from this
constexpr double centre = 4.1339;   // half the exact page width
constexpr double top = 1;
constexpr double margin = 1;
constexpr double scriptBottom = pageHeight - 1;
constexpr double scriptStep = 0.16;
constexpr double portfolioStep = 0.2;
constexpr double photoSize = 1.5;
constexpr double lineHeightFactor = 1.15; // the step between the lines of one drawn text
} // namespace PdfGeometry

struct PdfColor
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const PdfColor &, const PdfColor &) = default;
};

// One line of text at its baseline: `x` is its left end (centring is already applied).
struct PdfTextRun
{
    PdfFont font;
    double size;
    PdfColor color;
    double x;
    double y;
    QByteArray text; // WinAnsi
};

// A picture with its top-left corner at (x, y), stretched to width by height.
struct PdfImagePlacement
{
    int image; // index into PdfDocumentLayout::images
    double x;
    double y;
    double width;
    double height;
};

using PdfPageItem = std::variant<PdfTextRun, PdfImagePlacement>;

struct PdfPageLayout
{
    std::vector<PdfPageItem> items; // in drawing order
};

// The laid-out document: what every page draws, and each distinct picture once.
struct PdfDocumentLayout
{
    std::vector<PdfPageLayout> pages;
    std::vector<std::shared_ptr<const PdfImage>> images;
    // Why photos could not be placed, in document order.
    std::vector<QString> imageFailures;
};

// Drawing state over a document being laid out: the current page, font, size and colour, and the
// pictures placed so far (equal data is placed once and drawn again).
class PdfLayoutBuilder
{
public:
    PdfLayoutBuilder(); // one empty page, which is current

    void setFont(PdfFont font) { m_font = font; }
    void setFontSize(double points) { m_size = points; }
    void setTextColor(PdfColor color) { m_color = color; }
    PdfFont font() const { return m_font; }
    double fontSize() const { return m_size; }

    // Draws text with its baseline at y; a line break (CR LF, CR or LF) starts a further line 1.15
    // times the font size lower. With `centred`, x is the centre of every line.
    void drawText(const QString &text, double x, double y, bool centred = false);
    // The wrapped lines of `text` in the current font and size.
    std::vector<QByteArray> wrap(const QString &text, double widthInches) const;
    // Draws one already-encoded line.
    void drawLine(const QByteArray &line, double x, double y);
    // Places a data URL's picture; false (with the reason recorded) when it cannot be placed.
    bool placeImage(const std::string &dataUrl, double x, double y, double width, double height, QString *error);

    void addPage();
    int pageCount() const { return int(m_layout.pages.size()); }
    void selectPage(int pageNumber); // from 1

    double y = PdfGeometry::top;

    PdfDocumentLayout take() { return std::move(m_layout); }
    const PdfDocumentLayout &layout() const { return m_layout; }

private:
    PdfDocumentLayout m_layout;
    int m_page = 0;
    PdfFont m_font = PdfFont::Helvetica;
    double m_size = 16;
    PdfColor m_color;
    QHash<QByteArray, int> m_imageIndex;
    QHash<QByteArray, QString> m_imageErrors;
};

// The document's steps, in the order the export runs them.
void drawTitlePage(PdfLayoutBuilder &doc, const core::Value &metadata);
void drawScript(PdfLayoutBuilder &doc, const core::Value &script);
void addPortfolioSection(PdfLayoutBuilder &doc, const QString &heading, const core::Value &records);
void stampPageFooters(PdfLayoutBuilder &doc);

// The whole document for a project record, its script and the chosen sections.
PdfDocumentLayout layoutPdf(const core::Value &projectData, const core::Value &script, const PdfExportOptions &options);

} // namespace rq::exporting
