#pragma once

namespace rq::exporting {

// The sections of the PDF the user has chosen, in the dialog's order.
struct PdfExportOptions
{
    bool includeTitlePage = true;
    bool includeScript = true;
    bool includeCharacters = false;
    bool includeProps = false;
    bool includeLocations = false;

    friend bool operator==(const PdfExportOptions &, const PdfExportOptions &) = default;
};

} // namespace rq::exporting
