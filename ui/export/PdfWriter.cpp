#include "ui/export/PdfWriter.h"

#include <QRandomGenerator>

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace rq::exporting {

namespace {

using namespace PdfGeometry;

// libharu reports failures through a callback; the first one is kept and turned into an exception.
struct WriterErrors
{
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void recordError(HPDF_STATUS code, HPDF_STATUS detail, void *userData)
{
    auto *errors = static_cast<WriterErrors *>(userData);
    if (errors->code == HPDF_OK) {
        errors->code = code;
        errors->detail = detail;
    }
}

// One document of the writer, with its own memory, freed with it.
class Document
{
public:
    Document() : m_pdf(HPDF_New(recordError, &m_errors))
    {
        if (!m_pdf)
            throw std::runtime_error("the PDF writer could not start");
    }
    ~Document() { HPDF_Free(m_pdf); }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    HPDF_Doc get() const { return m_pdf; }

    void check(const char *step) const
    {
        if (m_errors.code != HPDF_OK) {
            char text[160];
            std::snprintf(text, sizeof text, "PDF writer error 0x%04X (%u) while %s", unsigned(m_errors.code),
                          unsigned(m_errors.detail), step);
            throw std::runtime_error(text);
        }
    }

private:
    WriterErrors m_errors;
    HPDF_Doc m_pdf;
};

HPDF_Dict imageObject(HPDF_Doc pdf, const PdfImage &image)
{
    HPDF_Dict dict = HPDF_DictStream_New(pdf->mmgr, pdf->xref);
    if (!dict)
        return nullptr;
    if (HPDF_Stream_Write(dict->stream, reinterpret_cast<const HPDF_BYTE *>(image.data.constData()), HPDF_UINT(image.data.size()))
        != HPDF_OK)
        return nullptr;
    dict->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    HPDF_Dict_AddName(dict, "Type", "XObject");
    HPDF_Dict_AddName(dict, "Subtype", "Image");
    HPDF_Dict_AddNumber(dict, "Width", image.width);
    HPDF_Dict_AddNumber(dict, "Height", image.height);
    HPDF_Dict_AddNumber(dict, "BitsPerComponent", image.bitsPerComponent);
    switch (image.colorSpace) {
    case PdfImage::ColorSpace::Gray:
        HPDF_Dict_AddName(dict, "ColorSpace", "DeviceGray");
        break;
    case PdfImage::ColorSpace::Rgb:
        HPDF_Dict_AddName(dict, "ColorSpace", "DeviceRGB");
        break;
    case PdfImage::ColorSpace::Cmyk: {
        HPDF_Dict_AddName(dict, "ColorSpace", "DeviceCMYK");
        // CMYK JPEGs store their inks inverted.
        HPDF_Array decode = HPDF_Array_New(pdf->mmgr);
        for (int i = 0; i < 4; ++i) {
            HPDF_Array_AddNumber(decode, 1);
            HPDF_Array_AddNumber(decode, 0);
        }
        HPDF_Dict_Add(dict, "Decode", decode);
        break;
    }
    case PdfImage::ColorSpace::Indexed: {
        HPDF_Array space = HPDF_Array_New(pdf->mmgr);
        HPDF_Array_AddName(space, "Indexed");
        HPDF_Array_AddName(space, "DeviceRGB");
        HPDF_Array_AddNumber(space, HPDF_INT32(image.palette.size() / 3 - 1));
        HPDF_Array_Add(space, HPDF_Binary_New(pdf->mmgr, reinterpret_cast<HPDF_BYTE *>(const_cast<char *>(image.palette.constData())),
                                              HPDF_UINT(image.palette.size())));
        HPDF_Dict_Add(dict, "ColorSpace", space);
        break;
    }
    }
    if (!image.colorKey.empty()) {
        HPDF_Array mask = HPDF_Array_New(pdf->mmgr);
        for (int value : image.colorKey)
            HPDF_Array_AddNumber(mask, value);
        HPDF_Dict_Add(dict, "Mask", mask);
    }
    if (image.softMask) {
        HPDF_Dict mask = imageObject(pdf, *image.softMask);
        if (mask)
            HPDF_Dict_Add(dict, "SMask", mask);
    }
    if (image.encoding == PdfImage::Encoding::Jpeg)
        dict->filter = HPDF_STREAM_FILTER_DCT_DECODE;
    return dict;
}

// The writer refuses a string longer than 64 KiB: a longer run is written as consecutive strings
// of at most that length, each continuing where the one before ended, so nothing of it is lost.
constexpr qsizetype longestString = HPDF_LIMIT_MAX_STRING_LEN;
// The writer also caps every number it writes at 32767; a run that starts farther off the page
// (a very long centred title) reaches its start in several moves of at most this much.
constexpr double longestMove = 32000;

void showText(HPDF_Page page, const QByteArray &text)
{
    for (qsizetype at = 0; at < text.size(); at += longestString)
        HPDF_Page_ShowText(page, text.mid(at, longestString).constData());
}

void showRun(HPDF_Page page, const PdfTextRun &run)
{
    if (run.text.isEmpty())
        return;
    const double x = run.x * 72;
    const double y = pageHeightPoints - run.y * 72;
    if (std::fabs(x) <= longestMove) {
        const HPDF_TransMatrix line = HPDF_Page_GetTextMatrix(page);
        HPDF_Page_MoveTextPos(page, HPDF_REAL(x - line.x), HPDF_REAL(y - line.y));
        showText(page, run.text);
        return;
    }
    // A text object of its own, so that its far start carries over to no other run.
    HPDF_Page_EndText(page);
    HPDF_Page_BeginText(page);
    double left = x;
    while (std::fabs(left) > longestMove) {
        const double move = std::clamp(left, -longestMove, longestMove);
        HPDF_Page_MoveTextPos(page, HPDF_REAL(move), 0);
        left -= move;
    }
    HPDF_Page_MoveTextPos(page, HPDF_REAL(left), HPDF_REAL(y));
    showText(page, run.text);
    HPDF_Page_EndText(page);
    HPDF_Page_BeginText(page);
}

HPDF_Font fontFor(HPDF_Doc pdf, PdfFont font)
{
    return HPDF_GetFont(pdf, pdfFontName(font), "WinAnsiEncoding");
}

// The document's fonts, each asked of the writer when a page first uses it.
class PageFonts
{
public:
    explicit PageFonts(HPDF_Doc pdf) : m_pdf(pdf) {}

    HPDF_Font get(PdfFont which)
    {
        HPDF_Font &slot = m_fonts[int(which)];
        if (!slot)
            slot = fontFor(m_pdf, which);
        return slot;
    }

private:
    HPDF_Doc m_pdf;
    HPDF_Font m_fonts[5] = {};
};

// A page's text runs and pictures in their order. Runs in a row share one text object, which sets
// the font, size and colour only where they change.
void drawPage(HPDF_Page page, const PdfPageLayout &pageLayout, const std::vector<HPDF_Dict> &images, PageFonts &fonts)
{
    bool inText = false;
    std::optional<PdfFont> currentFont;
    double currentSize = 0;
    std::optional<PdfColor> currentColor;
    for (const PdfPageItem &item : pageLayout.items) {
        if (const auto *run = std::get_if<PdfTextRun>(&item)) {
            if (!inText) {
                HPDF_Page_BeginText(page);
                inText = true;
                currentFont.reset(); // fonts are page resources, set again on every text object
            }
            if (currentFont != run->font || currentSize != run->size) {
                HPDF_Page_SetFontAndSize(page, fonts.get(run->font), HPDF_REAL(run->size));
                currentFont = run->font;
                currentSize = run->size;
            }
            if (currentColor != run->color) {
                HPDF_Page_SetRGBFill(page, HPDF_REAL(run->color.red / 255.0), HPDF_REAL(run->color.green / 255.0),
                                     HPDF_REAL(run->color.blue / 255.0));
                currentColor = run->color;
            }
            showRun(page, *run);
        } else {
            const auto &placement = std::get<PdfImagePlacement>(item);
            if (inText) {
                HPDF_Page_EndText(page);
                inText = false;
            }
            HPDF_Page_DrawImage(page, images[std::size_t(placement.image)], HPDF_REAL(placement.x * 72),
                                HPDF_REAL(pageHeightPoints - (placement.y + placement.height) * 72),
                                HPDF_REAL(placement.width * 72), HPDF_REAL(placement.height * 72));
        }
    }
    if (inText)
        HPDF_Page_EndText(page);
}

void addFileId(HPDF_Doc pdf, QByteArray id)
{
    if (id.size() != 16) {
        id.resize(16);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(id.data()), 4);
    }
    HPDF_Array pair = HPDF_Array_New(pdf->mmgr);
    for (int i = 0; i < 2; ++i)
        HPDF_Array_Add(pair, HPDF_Binary_New(pdf->mmgr, reinterpret_cast<HPDF_BYTE *>(id.data()), 16));
    HPDF_Dict_Add(pdf->trailer, "ID", pair);
}

void setCreationDate(HPDF_Doc pdf, const QDateTime &local)
{
    // The writer's own date setter makes the information dictionary; the text is then put in
    // exactly, offset sign included.
    const QDate day = local.date();
    const QTime time = local.time();
    HPDF_Date date{day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(), ' ', 0, 0};
    HPDF_SetInfoDateAttr(pdf, HPDF_INFO_CREATION_DATE, date);
    if (pdf->info)
        HPDF_Dict_Add(pdf->info, "CreationDate", HPDF_String_New(pdf->mmgr, pdfDateText(local).constData(), nullptr));
}

// The finished file, read out of the writer's stream in one piece.
QByteArray fileBytes(const Document &document)
{
    HPDF_UINT32 size = HPDF_GetStreamSize(document.get());
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && HPDF_ReadFromStream(document.get(), reinterpret_cast<HPDF_BYTE *>(bytes.data()), &size) != HPDF_OK)
        document.check("handing over the file");
    document.check("handing over the file");
    bytes.resize(qsizetype(size));
    return bytes;
}

} // namespace

QByteArray pdfDateText(const QDateTime &local)
{
    const int offset = local.offsetFromUtc();
    const int magnitude = std::abs(offset) / 60;
    const QString text = QStringLiteral("D:") + local.toString(QStringLiteral("yyyyMMddHHmmss"))
        + (offset > 0 ? QLatin1Char('+') : QLatin1Char('-'))
        + QStringLiteral("%1'%2'").arg(magnitude / 60, 2, 10, QLatin1Char('0')).arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return text.toLatin1();
}

QByteArray writePdf(PdfDocumentLayout layout, const PdfFileInfo &info)
{
    Document document;
    HPDF_Doc pdf = document.get();
    HPDF_SetCompressionMode(pdf, HPDF_COMP_NONE);
    HPDF_SetPageLayout(pdf, HPDF_PAGE_LAYOUT_ONE_COLUMN);
    setCreationDate(pdf, info.creationDate);
    addFileId(pdf, info.fileId);
    document.check("setting up the document");

    std::vector<HPDF_Dict> images;
    images.reserve(layout.images.size());
    for (auto &image : layout.images) {
        images.push_back(imageObject(pdf, *image));
        image.reset(); // the writer has its own copy now
    }
    document.check("embedding the pictures");

    PageFonts fonts(pdf);
    HPDF_Page firstPage = nullptr;
    for (PdfPageLayout &pageLayout : layout.pages) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, HPDF_REAL(pageWidthPoints));
        HPDF_Page_SetHeight(page, HPDF_REAL(pageHeightPoints));
        if (!firstPage)
            firstPage = page;
        drawPage(page, pageLayout, images, fonts);
        pageLayout = {}; // drawn into the writer's page
        document.check("drawing a page");
    }

    if (firstPage) {
        HPDF_Destination fit = HPDF_Page_CreateDestination(firstPage);
        HPDF_Destination_SetFitH(fit, HPDF_REAL(pageHeightPoints));
        HPDF_SetOpenAction(pdf, fit);
    }
    // Soft masks and 16-bit samples do not raise the version the file states.
    pdf->pdf_version = HPDF_VER_13;
    document.check("finishing the document");

    if (HPDF_SaveToStream(pdf) != HPDF_OK)
        document.check("writing the file");
    document.check("writing the file");
    return fileBytes(document);
}

} // namespace rq::exporting
