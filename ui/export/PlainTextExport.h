#pragma once

#include "ui/core/Value.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace rq::exporting {

// The script as screenplay-shaped text: each block indented and spaced by its type, blocks one
// empty line apart. Empty for a script that is not a document (null, an old HTML string).
QString scriptToPlainText(const core::Value &script);

// The whole text file: the script text, then the footer line and "Created with ReelQuill".
QString plainTextFile(const core::Value &script);

// The file name the save dialog proposes: the title with ".txt", or "Untitled.txt".
QString plainTextFileName(const QString &title);

// Asks where to save and writes the text file there. Never throws: a failure goes to the developer
// log as "Failed to export TXT"; a cancelled dialog ends it silently.
QCoro::Task<> exportTxt(QString title, core::Value script);

} // namespace rq::exporting
