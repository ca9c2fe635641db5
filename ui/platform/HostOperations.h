#pragma once

#include "ui/core/Value.h"
#include "ui/platform/FileFilter.h"
#include "ui/platform/HostError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace rq::platform {

// The host's operations as the interface calls them. Each one is asynchronous and throws
// HostError with the host's message when it fails.

// Operation names of the bridge, shared with the host's capability set.
namespace Command {
inline const QString launchArgs = QStringLiteral("get_launch_args");
inline const QString readFileBytes = QStringLiteral("plugin:fs|readFileBytes");
inline const QString readFileText = QStringLiteral("plugin:fs|readFileText");
inline const QString writeFileBytes = QStringLiteral("plugin:fs|writeFileBytes");
inline const QString writeFileText = QStringLiteral("plugin:fs|writeFileText");
inline const QString pathExists = QStringLiteral("plugin:fs|pathExists");
inline const QString showMessageDialog = QStringLiteral("plugin:dialog|showMessageDialog");
inline const QString askConfirm = QStringLiteral("plugin:dialog|askConfirm");
inline const QString showOpenDialog = QStringLiteral("plugin:dialog|showOpenDialog");
inline const QString showSaveDialog = QStringLiteral("plugin:dialog|showSaveDialog");
inline const QString openExternalUrl = QStringLiteral("plugin:opener|openExternalUrl");
inline const QString minimizeWindow = QStringLiteral("plugin:window|minimizeWindow");
inline const QString toggleMaximizeWindow = QStringLiteral("plugin:window|toggleMaximizeWindow");
inline const QString closeWindow = QStringLiteral("plugin:window|closeWindow");
inline const QString internalToggleMaximize = QStringLiteral("plugin:window|internalToggleMaximize");
inline const QString startDragging = QStringLiteral("plugin:window|startDragging");
} // namespace Command

QCoro::Task<core::Value> runHostCommand(QString command, core::Value arguments = core::Value::emptyObject());

// A file's bytes as the host read them: memory of the program's own, copied from the file, so they
// stay as read whatever another program does to the file afterwards.
QCoro::Task<QByteArray> readFileBytes(QString path);

// A file's text as the host read it: the file's bytes, to be taken as UTF-8 with every invalid
// sequence as U+FFFD. They are handed over as read, so a reader that decodes as it goes (the JSON
// parser) never needs a second copy of a large file.
struct FileText
{
    QByteArray utf8;
    QString toQString() const { return QString::fromUtf8(utf8); }
};
QCoro::Task<FileText> readFileText(QString path);
QCoro::Task<> writeFileBytes(QString path, QByteArray bytes);
QCoro::Task<> writeFileText(QString path, QString text);

struct OpenDialogOptions
{
    FileFilters filters;
    bool multiple = false;
    bool directory = false;
    QString title;
};
// The picked paths; empty when the dialog was cancelled.
QCoro::Task<QStringList> showOpenDialog(OpenDialogOptions options);

struct SaveDialogOptions
{
    FileFilters filters;
    QString defaultPath; // a suggested file name or path
    QString title;
};
// The chosen path; nullopt when the dialog was cancelled.
QCoro::Task<std::optional<QString>> showSaveDialog(SaveDialogOptions options);

QCoro::Task<> minimizeWindow();
QCoro::Task<> toggleMaximizeWindow();
QCoro::Task<> closeWindow();

} // namespace rq::platform
