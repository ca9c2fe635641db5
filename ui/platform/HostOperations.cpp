/*
 * Implements the host operations as coroutines over the bridge. Each one builds a request with
 * makeRequest and awaits it through BridgeCall, which throws HostError on an error answer. It then
 * converts the answer's JSON or bytes into the declared result. The transport is kept in a
 * function-local static pointer that BridgeCall reads through bridgeTransport. It must be
 * installed before any operation runs, or every call fails with "The host is not available".
 */
#include "ui/platform/HostOperations.h"

#include "ui/platform/Bridge.h"
#include "ui/platform/BridgeCall.h"

namespace rq::platform {

namespace {

BridgeTransport *&installedTransport()
{
    static BridgeTransport *transport = nullptr;
    return transport;
}

// Each filter becomes an object with "name" and "extensions", e.g.
// {"name":"Text","extensions":["txt"]}.
core::Value filtersValue(const FileFilters &filters)
{
    core::Array list;
    for (const FileFilter &filter : filters) {
        core::Array extensions;
        for (const QString &extension : filter.extensions)
            extensions.emplace_back(extension);
        list.push_back(core::Value::object({{"name", filter.name}, {"extensions", core::Value(std::move(extensions))}}));
    }
    return core::Value(std::move(list));
}

// Argument objects are built outside the coroutines: GCC 12 miscompiles braced lists of string
// literals inside a coroutine body.
core::Value pathArgument(const QString &path)
{
    return core::Value::object({{"path", path}});
}

core::Value openDialogArguments(const OpenDialogOptions &options)
{
    return core::Value::object({{"filters", filtersValue(options.filters)},
                                {"multiple", options.multiple},
                                {"directory", options.directory},
                                {"title", options.title}});
}

core::Value saveDialogArguments(const SaveDialogOptions &options)
{
    return core::Value::object(
        {{"filters", filtersValue(options.filters)}, {"defaultPath", options.defaultPath}, {"title", options.title}});
}

} // namespace

void installBridgeTransport(BridgeTransport *transport)
{
    installedTransport() = transport;
}

BridgeTransport *bridgeTransport()
{
    return installedTransport();
}

QCoro::Task<core::Value> runHostCommand(QString command, core::Value arguments)
{
    BridgeAnswer answer = co_await BridgeCall(makeRequest(command, std::move(arguments)));
    // Only the JSON part is returned; the bytes of a bytes answer are dropped.
    co_return answer.json;
}

QCoro::Task<QByteArray> readFileBytes(QString path)
{
    BridgeAnswer answer = co_await BridgeCall(makeRequest(Command::readFileBytes, pathArgument(path)));
    // A JSON answer yields empty bytes here, since only the bytes member is taken.
    co_return std::move(answer.bytes);
}

QCoro::Task<FileText> readFileText(QString path)
{
    BridgeAnswer answer = co_await BridgeCall(makeRequest(Command::readFileText, pathArgument(path)));
    // The host answers with the file's bytes; a text answered as a JSON string is taken as well.
    if (answer.kind == BridgeAnswer::Kind::Bytes)
        co_return FileText{std::move(answer.bytes)};
    const std::string &text = answer.json.toStdString();
    co_return FileText{QByteArray(text.data(), qsizetype(text.size()))};
}

QCoro::Task<> writeFileBytes(QString path, QByteArray bytes)
{
    co_await BridgeCall(makeRequest(Command::writeFileBytes, pathArgument(path), std::move(bytes)));
}

QCoro::Task<> writeFileText(QString path, QString text)
{
    // The text goes as a "contents" JSON field beside the path, whereas writeFileBytes sends its
    // data as the request body.
    co_await BridgeCall(makeRequest(Command::writeFileText, pathArgument(path).with("contents", text)));
}

QCoro::Task<QStringList> showOpenDialog(OpenDialogOptions options)
{
    BridgeAnswer answer = co_await BridgeCall(makeRequest(Command::showOpenDialog,
                                                      openDialogArguments(options)));
    QStringList paths;
    // An answer that is a string counts as one path, and an array gives one path per item.
    if (answer.json.isString())
        paths << answer.json.toQString();
    for (const core::Value &item : answer.json.items())
        paths << item.toQString();
    co_return paths;
}

QCoro::Task<std::optional<QString>> showSaveDialog(SaveDialogOptions options)
{
    BridgeAnswer answer = co_await BridgeCall(makeRequest(Command::showSaveDialog,
                                                      saveDialogArguments(options)));
    // Any answer that is not a string is taken as a cancel.
    if (!answer.json.isString())
        co_return std::nullopt;
    co_return answer.json.toQString();
}

// The window operations send only the default empty argument object and use the answer only for a
// thrown HostError.
QCoro::Task<> minimizeWindow()
{
    co_await BridgeCall(makeRequest(Command::minimizeWindow));
}

QCoro::Task<> toggleMaximizeWindow()
{
    co_await BridgeCall(makeRequest(Command::toggleMaximizeWindow));
}

QCoro::Task<> closeWindow()
{
    co_await BridgeCall(makeRequest(Command::closeWindow));
}

} // namespace rq::platform
