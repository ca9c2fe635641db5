#pragma once

#include <QString>

#include <string_view>

namespace rq::platform {

// The page's download of a data URL, as a browser saves a link that carries a suggested file name:
// the decoded bytes go into the user's download folder as a new file. The name is made safe first
// (no folder part, no characters a file name cannot hold); when it is taken, " (1)", " (2)" ...
// go before its extension, so no existing file is ever replaced. Yields the path written; throws
// HostError when the URL carries no Base64 data or the file cannot be written (a partly written
// file is removed). Does no interface work, so it may run on a worker thread.
QString downloadDataUrl(std::string_view url, const QString &suggestedName);

// The suggested name as the file name a download gets (before making it unique).
QString safeDownloadName(const QString &suggestedName);

// Where downloads go: the user's download folder, or the folder set here (empty to undo).
void setDownloadFolder(const QString &folder);
QString downloadFolder();

} // namespace rq::platform
