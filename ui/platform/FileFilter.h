#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rq::platform {

// A file-dialog filter: the text shown and its extensions without the dot.
struct FileFilter
{
    QString name;
    QStringList extensions;
};

using FileFilters = QList<FileFilter>;

} // namespace rq::platform
