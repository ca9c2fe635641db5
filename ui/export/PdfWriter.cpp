#include "ui/export/PdfWriter.h"

#include "ui/core/LargePageBuffers.h"
#include "ui/core/OnDemandLibrary.h"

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

// The PDF library (libharu), loaded the first time a PDF is written. Its functions keep their names
// without the HPDF_ prefix.
struct Haru
{
    decltype(&HPDF_AddPage) AddPage;
    decltype(&HPDF_Array_Add) Array_Add;
    decltype(&HPDF_Array_AddName) Array_AddName;
    decltype(&HPDF_Array_AddNumber) Array_AddNumber;
    decltype(&HPDF_Array_New) Array_New;
    decltype(&HPDF_Binary_New) Binary_New;
    decltype(&HPDF_CallbackWriter_New) CallbackWriter_New;
    decltype(&HPDF_Destination_SetFitH) Destination_SetFitH;
    decltype(&HPDF_DictStream_New) DictStream_New;
    decltype(&HPDF_Dict_Add) Dict_Add;
    decltype(&HPDF_Dict_AddName) Dict_AddName;
    decltype(&HPDF_Dict_AddNumber) Dict_AddNumber;
    decltype(&HPDF_Free) Free;
    decltype(&HPDF_FreeMem) FreeMem;
    decltype(&HPDF_GetFont) GetFont;
    decltype(&HPDF_GetMem) GetMem;
    decltype(&HPDF_NewEx) NewEx;
    decltype(&HPDF_Page_BeginText) Page_BeginText;
    decltype(&HPDF_Page_CreateDestination) Page_CreateDestination;
    decltype(&HPDF_Page_DrawImage) Page_DrawImage;
    decltype(&HPDF_Page_EndText) Page_EndText;
    decltype(&HPDF_Page_GetTextMatrix) Page_GetTextMatrix;
    decltype(&HPDF_Page_MoveTextPos) Page_MoveTextPos;
    decltype(&HPDF_Page_SetFontAndSize) Page_SetFontAndSize;
    decltype(&HPDF_Page_SetHeight) Page_SetHeight;
    decltype(&HPDF_Page_SetRGBFill) Page_SetRGBFill;
    decltype(&HPDF_Page_SetWidth) Page_SetWidth;
    decltype(&HPDF_Page_ShowText) Page_ShowText;
    decltype(&HPDF_SaveToStream) SaveToStream;
    decltype(&HPDF_SetCompressionMode) SetCompressionMode;
    decltype(&HPDF_SetError) SetError;
    decltype(&HPDF_SetInfoDateAttr) SetInfoDateAttr;
    decltype(&HPDF_SetOpenAction) SetOpenAction;
    decltype(&HPDF_SetPageLayout) SetPageLayout;
    decltype(&HPDF_Stream_Free) Stream_Free;
    decltype(&HPDF_String_New) String_New;
};

const Haru &haru()
{
    static core::OnDemandLibrary library(QStringLiteral(RQ_HPDF_LIBRARY), QStringLiteral("Exporting a PDF"));
#define RQ_HARU_FUNCTION(name) .name = library.function<decltype(HPDF_##name)>("HPDF_" #name)
    static const Haru functions{
        RQ_HARU_FUNCTION(AddPage),
        RQ_HARU_FUNCTION(Array_Add),
        RQ_HARU_FUNCTION(Array_AddName),
        RQ_HARU_FUNCTION(Array_AddNumber),
        RQ_HARU_FUNCTION(Array_New),
        RQ_HARU_FUNCTION(Binary_New),
        RQ_HARU_FUNCTION(CallbackWriter_New),
        RQ_HARU_FUNCTION(Destination_SetFitH),
        RQ_HARU_FUNCTION(DictStream_New),
        RQ_HARU_FUNCTION(Dict_Add),
        RQ_HARU_FUNCTION(Dict_AddName),
        RQ_HARU_FUNCTION(Dict_AddNumber),
        RQ_HARU_FUNCTION(Free),
        RQ_HARU_FUNCTION(FreeMem),
        RQ_HARU_FUNCTION(GetFont),
        RQ_HARU_FUNCTION(GetMem),
        RQ_HARU_FUNCTION(NewEx),
        RQ_HARU_FUNCTION(Page_BeginText),
        RQ_HARU_FUNCTION(Page_CreateDestination),
        RQ_HARU_FUNCTION(Page_DrawImage),
        RQ_HARU_FUNCTION(Page_EndText),
        RQ_HARU_FUNCTION(Page_GetTextMatrix),
        RQ_HARU_FUNCTION(Page_MoveTextPos),
        RQ_HARU_FUNCTION(Page_SetFontAndSize),
        RQ_HARU_FUNCTION(Page_SetHeight),
        RQ_HARU_FUNCTION(Page_SetRGBFill),
        RQ_HARU_FUNCTION(Page_SetWidth),
        RQ_HARU_FUNCTION(Page_ShowText),
        RQ_HARU_FUNCTION(SaveToStream),
        RQ_HARU_FUNCTION(SetCompressionMode),
        RQ_HARU_FUNCTION(SetError),
        RQ_HARU_FUNCTION(SetInfoDateAttr),
        RQ_HARU_FUNCTION(SetOpenAction),
        RQ_HARU_FUNCTION(SetPageLayout),
        RQ_HARU_FUNCTION(Stream_Free),
        RQ_HARU_FUNCTION(String_New),
    };
#undef RQ_HARU_FUNCTION
    return functions;
}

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

// The writer's own objects and page contents, thousands of small pieces, come from pooled blocks that
// the next document reuses (and that the export dialog gets ready) rather than from fresh heap pages.
// The writer's allocation hooks carry no context, so they find the memory of the document being
// written on this thread through a pointer; its pieces are all released together with the document.
thread_local core::PhotoArena *documentMemory = nullptr;

void *allocateForWriter(HPDF_UINT size)
{
    try {
        return documentMemory->allocate(size).data;
    } catch (...) {
        return nullptr; // the writer reports it as a failed allocation
    }
}

void releaseForWriter(void *)
{
}

class Document
{
public:
    Document() : m_outer(std::exchange(documentMemory, &m_memory)), m_pdf(haru().NewEx(recordError, allocateForWriter, releaseForWriter, 0, &m_errors))
    {
        if (!m_pdf) {
            documentMemory = m_outer;
            throw std::runtime_error("the PDF writer could not start");
        }
    }
    ~Document()
    {
        haru().Free(m_pdf);
        documentMemory = m_outer;
    }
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
    core::PhotoArena m_memory;
    core::PhotoArena *m_outer;
    WriterErrors m_errors;
    HPDF_Doc m_pdf;
};

// Streams over bytes that outlive the document. The writer's own memory streams copy everything into
// 4 KiB blocks, each a fresh allocation: for a document of photos that is megabytes of memory taken
// from the system and copied twice, which the first export in a process pays for page by page.
// Pictures are read from the layout where they already are, and the file is written into one buffer.
struct BytesReader
{
    const QByteArray *bytes;
    HPDF_UINT position;
};

HPDF_STATUS readBytes(HPDF_Stream stream, HPDF_BYTE *out, HPDF_UINT *size)
{
    auto *reader = static_cast<BytesReader *>(stream->attr);
    const HPDF_UINT left = HPDF_UINT(reader->bytes->size()) - reader->position;
    const HPDF_UINT count = std::min(*size, left);
    std::memcpy(out, reader->bytes->constData() + reader->position, count);
    reader->position += count;
    *size = count;
    return reader->position == HPDF_UINT(reader->bytes->size()) ? HPDF_STREAM_EOF : HPDF_OK;
}

HPDF_STATUS seekBytes(HPDF_Stream stream, HPDF_INT position, HPDF_WhenceMode mode)
{
    auto *reader = static_cast<BytesReader *>(stream->attr);
    const HPDF_INT from = mode == HPDF_SEEK_SET ? 0 : mode == HPDF_SEEK_CUR ? HPDF_INT(reader->position) : HPDF_INT(reader->bytes->size());
    const HPDF_INT target = from + position;
    if (target < 0 || target > HPDF_INT(reader->bytes->size()))
        return haru().SetError(stream->error, HPDF_STREAM_EOF, 0);
    reader->position = HPDF_UINT(target);
    return HPDF_OK;
}

HPDF_INT32 tellBytes(HPDF_Stream stream)
{
    return HPDF_INT32(static_cast<BytesReader *>(stream->attr)->position);
}

HPDF_UINT32 sizeOfBytes(HPDF_Stream stream)
{
    return HPDF_UINT32(static_cast<BytesReader *>(stream->attr)->bytes->size());
}

void freeBytesReader(HPDF_Stream stream)
{
    haru().FreeMem(stream->mmgr, stream->attr);
}

HPDF_Stream bytesReader(HPDF_MMgr mmgr, const QByteArray &bytes)
{
    auto *stream = static_cast<HPDF_Stream>(haru().GetMem(mmgr, sizeof(HPDF_Stream_Rec)));
    auto *reader = static_cast<BytesReader *>(haru().GetMem(mmgr, sizeof(BytesReader)));
    if (!stream || !reader) {
        haru().FreeMem(mmgr, stream);
        haru().FreeMem(mmgr, reader);
        return nullptr;
    }
    *reader = BytesReader{&bytes, 0};
    std::memset(stream, 0, sizeof(HPDF_Stream_Rec));
    stream->sig_bytes = HPDF_STREAM_SIG_BYTES;
    stream->type = HPDF_STREAM_CALLBACK;
    stream->mmgr = mmgr;
    stream->error = mmgr->error;
    stream->read_fn = readBytes;
    stream->seek_fn = seekBytes;
    stream->tell_fn = tellBytes;
    stream->size_fn = sizeOfBytes;
    stream->free_fn = freeBytesReader;
    stream->attr = reader;
    return stream;
}

HPDF_STATUS appendBytes(HPDF_Stream stream, const HPDF_BYTE *data, HPDF_UINT size)
{
    static_cast<core::LargePageFileBuffer *>(stream->attr)->append(reinterpret_cast<const char *>(data), qsizetype(size));
    return HPDF_OK;
}

// About what the file will take: the pictures as they are, and a few kilobytes of text per page.
qsizetype expectedFileSize(const PdfDocumentLayout &layout)
{
    qsizetype size = 64 * 1024 + qsizetype(layout.pages.size()) * 4096;
    for (const auto &image : layout.images) {
        size += image->data.size() + image->palette.size() + 1024;
        if (image->softMask)
            size += image->softMask->data.size() + 1024;
    }
    return size;
}

HPDF_Dict imageObject(HPDF_Doc pdf, const PdfImage &image)
{
    HPDF_Dict dict = haru().DictStream_New(pdf->mmgr, pdf->xref);
    if (!dict)
        return nullptr;
    HPDF_Stream pixels = bytesReader(pdf->mmgr, image.data);
    if (!pixels)
        return nullptr;
    haru().Stream_Free(dict->stream);
    dict->stream = pixels;
    dict->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    haru().Dict_AddName(dict, "Type", "XObject");
    haru().Dict_AddName(dict, "Subtype", "Image");
    haru().Dict_AddNumber(dict, "Width", image.width);
    haru().Dict_AddNumber(dict, "Height", image.height);
    haru().Dict_AddNumber(dict, "BitsPerComponent", image.bitsPerComponent);
    switch (image.colorSpace) {
    case PdfImage::ColorSpace::Gray:
        haru().Dict_AddName(dict, "ColorSpace", "DeviceGray");
        break;
    case PdfImage::ColorSpace::Rgb:
        haru().Dict_AddName(dict, "ColorSpace", "DeviceRGB");
        break;
    case PdfImage::ColorSpace::Cmyk: {
        haru().Dict_AddName(dict, "ColorSpace", "DeviceCMYK");
        // CMYK JPEGs store their inks inverted.
        HPDF_Array decode = haru().Array_New(pdf->mmgr);
        for (int i = 0; i < 4; ++i) {
            haru().Array_AddNumber(decode, 1);
            haru().Array_AddNumber(decode, 0);
        }
        haru().Dict_Add(dict, "Decode", decode);
        break;
    }
    case PdfImage::ColorSpace::Indexed: {
        HPDF_Array space = haru().Array_New(pdf->mmgr);
        haru().Array_AddName(space, "Indexed");
        haru().Array_AddName(space, "DeviceRGB");
        haru().Array_AddNumber(space, HPDF_INT32(image.palette.size() / 3 - 1));
        haru().Array_Add(space, haru().Binary_New(pdf->mmgr, reinterpret_cast<HPDF_BYTE *>(const_cast<char *>(image.palette.constData())),
                                              HPDF_UINT(image.palette.size())));
        haru().Dict_Add(dict, "ColorSpace", space);
        break;
    }
    }
    if (!image.colorKey.empty()) {
        HPDF_Array mask = haru().Array_New(pdf->mmgr);
        for (int value : image.colorKey)
            haru().Array_AddNumber(mask, value);
        haru().Dict_Add(dict, "Mask", mask);
    }
    if (image.softMask) {
        HPDF_Dict mask = imageObject(pdf, *image.softMask);
        if (mask)
            haru().Dict_Add(dict, "SMask", mask);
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
        haru().Page_ShowText(page, text.mid(at, longestString).constData());
}

void showRun(HPDF_Page page, const PdfTextRun &run)
{
    if (run.text.isEmpty())
        return;
    const double x = run.x * 72;
    const double y = pageHeightPoints - run.y * 72;
    if (std::fabs(x) <= longestMove) {
        const HPDF_TransMatrix line = haru().Page_GetTextMatrix(page);
        haru().Page_MoveTextPos(page, HPDF_REAL(x - line.x), HPDF_REAL(y - line.y));
        showText(page, run.text);
        return;
    }
    // A text object of its own, so that its far start carries over to no other run.
    haru().Page_EndText(page);
    haru().Page_BeginText(page);
    double left = x;
    while (std::fabs(left) > longestMove) {
        const double move = std::clamp(left, -longestMove, longestMove);
        haru().Page_MoveTextPos(page, HPDF_REAL(move), 0);
        left -= move;
    }
    haru().Page_MoveTextPos(page, HPDF_REAL(left), HPDF_REAL(y));
    showText(page, run.text);
    haru().Page_EndText(page);
    haru().Page_BeginText(page);
}

HPDF_Font fontFor(HPDF_Doc pdf, PdfFont font)
{
    return haru().GetFont(pdf, pdfFontName(font), "WinAnsiEncoding");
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
                haru().Page_BeginText(page);
                inText = true;
                currentFont.reset(); // fonts are page resources, set again on every text object
            }
            if (currentFont != run->font || currentSize != run->size) {
                haru().Page_SetFontAndSize(page, fonts.get(run->font), HPDF_REAL(run->size));
                currentFont = run->font;
                currentSize = run->size;
            }
            if (currentColor != run->color) {
                haru().Page_SetRGBFill(page, HPDF_REAL(run->color.red / 255.0), HPDF_REAL(run->color.green / 255.0),
                                     HPDF_REAL(run->color.blue / 255.0));
                currentColor = run->color;
            }
            showRun(page, *run);
        } else {
            const auto &placement = std::get<PdfImagePlacement>(item);
            if (inText) {
                haru().Page_EndText(page);
                inText = false;
            }
            haru().Page_DrawImage(page, images[std::size_t(placement.image)], HPDF_REAL(placement.x * 72),
                                HPDF_REAL(pageHeightPoints - (placement.y + placement.height) * 72),
                                HPDF_REAL(placement.width * 72), HPDF_REAL(placement.height * 72));
        }
    }
    if (inText)
        haru().Page_EndText(page);
}

void addFileId(HPDF_Doc pdf, QByteArray id)
{
    if (id.size() != 16) {
        id.resize(16);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(id.data()), 4);
    }
    HPDF_Array pair = haru().Array_New(pdf->mmgr);
    for (int i = 0; i < 2; ++i)
        haru().Array_Add(pair, haru().Binary_New(pdf->mmgr, reinterpret_cast<HPDF_BYTE *>(id.data()), 16));
    haru().Dict_Add(pdf->trailer, "ID", pair);
}

void setCreationDate(HPDF_Doc pdf, const QDateTime &local)
{
    // The writer's own date setter makes the information dictionary; the text is then put in
    // exactly, offset sign included.
    const QDate day = local.date();
    const QTime time = local.time();
    HPDF_Date date{day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(), ' ', 0, 0};
    haru().SetInfoDateAttr(pdf, HPDF_INFO_CREATION_DATE, date);
    if (pdf->info)
        haru().Dict_Add(pdf->info, "CreationDate", haru().String_New(pdf->mmgr, pdfDateText(local).constData(), nullptr));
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

QByteArray writePdf(const PdfDocumentLayout &layout, const PdfFileInfo &info)
{
    haru(); // a missing library is reported before anything is set up
    Document document;
    HPDF_Doc pdf = document.get();
    haru().SetCompressionMode(pdf, HPDF_COMP_NONE);
    haru().SetPageLayout(pdf, HPDF_PAGE_LAYOUT_ONE_COLUMN);
    setCreationDate(pdf, info.creationDate);
    addFileId(pdf, info.fileId);
    document.check("setting up the document");

    std::vector<HPDF_Dict> images;
    images.reserve(layout.images.size());
    for (const auto &image : layout.images)
        images.push_back(imageObject(pdf, *image));
    document.check("embedding the pictures");

    PageFonts fonts(pdf);
    HPDF_Page firstPage = nullptr;
    for (const PdfPageLayout &pageLayout : layout.pages) {
        HPDF_Page page = haru().AddPage(pdf);
        haru().Page_SetWidth(page, HPDF_REAL(pageWidthPoints));
        haru().Page_SetHeight(page, HPDF_REAL(pageHeightPoints));
        if (!firstPage)
            firstPage = page;
        drawPage(page, pageLayout, images, fonts);
        document.check("drawing a page");
    }

    if (firstPage) {
        HPDF_Destination fit = haru().Page_CreateDestination(firstPage);
        haru().Destination_SetFitH(fit, HPDF_REAL(pageHeightPoints));
        haru().SetOpenAction(pdf, fit);
    }
    // Soft masks and 16-bit samples do not raise the version the file states.
    pdf->pdf_version = HPDF_VER_13;
    document.check("finishing the document");

    core::LargePageFileBuffer bytes(expectedFileSize(layout));
    pdf->stream = haru().CallbackWriter_New(pdf->mmgr, appendBytes, &bytes);
    if (!pdf->stream)
        throw std::runtime_error("the PDF writer could not hand over the file");
    if (haru().SaveToStream(pdf) != HPDF_OK)
        document.check("writing the file");
    document.check("writing the file");
    return bytes.take();
}

} // namespace rq::exporting
