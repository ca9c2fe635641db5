/*
 * Carries out the dialog operations for the bridge: run picks one of four by operation name, and
 * each builds a window-modal dialog parented to the window named by the request, which deletes
 * itself on close and answers through the responder only when its finished signal fires. Open and
 * save dialogs add every accepted path to the picked-path grants before answering; a cancelled
 * dialog answers null.
 */
#include "host/DialogExtension.h"

#include "ui/platform/ShownText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace rq::host {

namespace {

// An empty title falls back to "ReelQuill"; any other title goes through textToShow, as the
// message text does.
QString dialogTitle(const platform::BridgeRequest &request)
{
    const QString title = request.arguments["title"].toQString();
    return title.isEmpty() ? QStringLiteral("ReelQuill") : platform::textToShow(title);
}

// A message box for a text that may quote a path, a title or an error: shown as plain text, never
// read as markup, and cut to what can show.
QMessageBox *messageBox(QMessageBox::Icon icon, const platform::BridgeRequest &request, QMessageBox::StandardButtons buttons,
                        QWidget *window)
{
    // The constructor gets an empty text and the message is set only once the format is plain, so
    // markup in it shows literally; the box deletes itself on close, so no pointer to it may be
    // kept past open().
    auto *box = new QMessageBox(icon, dialogTitle(request), QString(), buttons, window);
    box->setTextFormat(Qt::PlainText);
    box->setText(platform::textToShow(request.arguments["message"].toQString()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

// Where a dialog starts when the interface names no folder: the user's documents, as native dialogs do,
// never the host's working folder.
QString startFolder()
{
    // writableLocation can name a folder that does not exist yet; only an existing one is used,
    // otherwise the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Packs the paths into a JSON array in the order given, for the answer to a multiple-file pick.
core::Value stringList(const QStringList &paths)
{
    core::Array list;
    for (const QString &path : paths)
        list.emplace_back(path);
    return core::Value(std::move(list));
}

} // namespace

// A filter yields one entry only when it has at least one extension; "*" stays as is and any other
// gets "*." in front, keeping filter order. Example: {name: "Scripts", extensions: ["fdx", "*"]}
// gives "Scripts (*.fdx *)".
QStringList nameFilters(const core::Value &filters)
{
    QStringList result;
    for (const core::Value &filter : filters.items()) {
        QStringList patterns;
        for (const core::Value &extension : filter["extensions"].items()) {
            const QString text = extension.toQString();
            patterns << (text == QLatin1String("*") ? text : QStringLiteral("*.") + text);
        }
        if (!patterns.isEmpty())
            result << filter["name"].toQString() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                          QLatin1Char(')');
    }
    return result;
}

bool DialogExtension::run(const platform::BridgeRequest &request, const context::ResolvedGrants &,
                          const Responder &respond)
{
    const QString operation = operationOf(request.command);
    // An operation outside these four returns false with nothing answered; true means a dialog is
    // open and its answer comes later, after run has returned.
    if (operation == QLatin1String("showMessageDialog"))
        showMessage(request, respond);
    else if (operation == QLatin1String("askConfirm"))
        askConfirm(request, respond);
    else if (operation == QLatin1String("showOpenDialog"))
        showOpenDialog(request, respond);
    else if (operation == QLatin1String("showSaveDialog"))
        showSaveDialog(request, respond);
    else
        return false;
    return true;
}

void DialogExtension::showMessage(const platform::BridgeRequest &request, const Responder &respond)
{
    QMessageBox *box = messageBox(QMessageBox::Information, request, QMessageBox::Ok, environment().window(request.windowLabel));
    // The box is the connection's context, so the lambda goes with it; the responder is copied in
    // because this call returns long before the box closes. Every way of closing answers null.
    QObject::connect(box, &QDialog::finished, box, [respond] { respond.json(core::Value(nullptr)); });
    box->open();
}

void DialogExtension::askConfirm(const platform::BridgeRequest &request, const Responder &respond)
{
    QMessageBox *box = messageBox(QMessageBox::Question, request, QMessageBox::Yes | QMessageBox::No,
                                  environment().window(request.windowLabel));
    box->setDefaultButton(QMessageBox::Yes);
    // Yes is the default button; the answer is true only when Yes was the clicked button, and
    // anything else answers false.
    QObject::connect(box, &QDialog::finished, box, [box, respond] {
        respond.json(core::Value(box->clickedButton() == box->button(QMessageBox::Yes)));
    });
    box->open();
}

void DialogExtension::showOpenDialog(const platform::BridgeRequest &request, const Responder &respond)
{
    const bool multiple = request.arguments["multiple"].toBool();
    const bool directory = request.arguments["directory"].toBool();
    auto *dialog = new QFileDialog(environment().window(request.windowLabel), dialogTitle(request));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Directory mode takes precedence over multiple, yet the answer's shape still follows
    // multiple, so a folder request with multiple set answers an array.
    dialog->setFileMode(directory ? QFileDialog::Directory
                                  : (multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    if (const QStringList filters = nameFilters(request.arguments["filters"]); !filters.isEmpty())
        dialog->setNameFilters(filters);
    const QString start = request.arguments["defaultPath"].toQString();
    // An empty defaultPath starts in startFolder; any other value is passed to setDirectory as
    // given.
    dialog->setDirectory(start.isEmpty() ? startFolder() : start);

    // The grants pointer is read now and used only when the dialog finishes, after this call has
    // returned.
    context::PickedPathGrants *grants = environment().pickedPaths;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, grants, directory, multiple, respond](int result) {
        const QStringList picked = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        // A rejected dialog and an accepted one with no selection both answer null and grant
        // nothing.
        if (picked.isEmpty()) {
            respond.json(core::Value(nullptr));
            return;
        }
        // Each path is granted as a folder when folders were asked for or the path is a folder on
        // disk, otherwise as a file, and all of this happens before the answer goes out.
        for (const QString &path : picked) {
            if (directory || QFileInfo(path).isDir())
                grants->allowFolder(path);
            else
                grants->allowFile(path);
        }
        // With multiple set the answer is an array of every pick; otherwise only the first
        // selected path is sent.
        respond.json(multiple ? stringList(picked) : core::Value(picked.first()));
    });
    dialog->open();
}

void DialogExtension::showSaveDialog(const platform::BridgeRequest &request, const Responder &respond)
{
    auto *dialog = new QFileDialog(environment().window(request.windowLabel), dialogTitle(request));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The folder always starts at startFolder here; defaultPath is only handed to selectFile
    // below.
    dialog->setDirectory(startFolder());
    const core::Value &filters = request.arguments["filters"];
    if (const QStringList names = nameFilters(filters); !names.isEmpty())
        dialog->setNameFilters(names);
    // A name typed without an ending gets the first filter's, as the native dialogs do.
    if (const QString suffix = filters.at(0)["extensions"].at(0).toQString(); !suffix.isEmpty() && suffix != QLatin1String("*"))
        dialog->setDefaultSuffix(suffix);
    if (const QString suggested = request.arguments["defaultPath"].toQString(); !suggested.isEmpty())
        dialog->selectFile(suggested);

    context::PickedPathGrants *grants = environment().pickedPaths;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, grants, respond](int result) {
        const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (chosen.isEmpty()) {
            respond.json(core::Value(nullptr));
            return;
        }
        // Only the first chosen path is granted, as a file, and it alone is returned.
        grants->allowFile(chosen.first());
        respond.json(core::Value(chosen.first()));
    });
    dialog->open();
}

} // namespace rq::host
