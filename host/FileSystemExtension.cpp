#include "host/FileSystemExtension.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace rq::host {

namespace {

enum class Operation { ReadBytes, ReadText, WriteBytes, WriteText, Exists };

std::optional<Operation> operationNamed(const QString &name)
{
    if (name == QLatin1String("readFileBytes"))
        return Operation::ReadBytes;
    if (name == QLatin1String("readFileText"))
        return Operation::ReadText;
    if (name == QLatin1String("writeFileBytes"))
        return Operation::WriteBytes;
    if (name == QLatin1String("writeFileText"))
        return Operation::WriteText;
    if (name == QLatin1String("pathExists"))
        return Operation::Exists;
    return std::nullopt;
}

platform::BridgeAnswer readFile(const QString &path, bool asText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::BridgeAnswer::fromError(QStringLiteral("failed to open file at path: ") + path +
                                                 QStringLiteral(" with error: ") + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return platform::BridgeAnswer::fromError(QStringLiteral("failed to read file at path: ") + path +
                                                 QStringLiteral(" with error: ") + file.errorString());
    if (asText)
        return platform::BridgeAnswer::fromJson(core::Value(QString::fromUtf8(bytes)));
    return platform::BridgeAnswer::fromBytes(std::move(bytes));
}

// The file is replaced as a whole: the bytes go to a temporary file that takes the file's place only
// when every byte is written, so a failure or a crash leaves the old file untouched.
platform::BridgeAnswer writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return platform::BridgeAnswer::fromError(QStringLiteral("failed to write file at path: ") + path +
                                                 QStringLiteral(" with error: ") + file.errorString());
    return platform::BridgeAnswer::fromJson(core::Value(nullptr));
}

} // namespace

FileSystemExtension::FileSystemExtension()
{
    m_pool.setMaxThreadCount(4);
}

FileSystemExtension::~FileSystemExtension()
{
    m_pool.waitForDone();
}

bool FileSystemExtension::run(const platform::BridgeRequest &request, const context::ResolvedGrants &grants,
                              const Responder &respond)
{
    const std::optional<Operation> operation = operationNamed(operationOf(request.command));
    if (!operation)
        return false;
    const context::CapabilitySet *capabilities = environment().capabilities;
    const context::PickedPathGrants *picked = environment().pickedPaths;
    const QString path = request.arguments["path"].toQString();
    QByteArray bytes = *operation == Operation::WriteText ? request.arguments["contents"].toQString().toUtf8()
                                                          : request.body;

    // The answer travels through the responder; the future is not needed.
    (void)QtConcurrent::run(&m_pool, [=, bytes = std::move(bytes)] {
        const auto checked = capabilities->checkPath(path, grants, *picked);
        if (!checked.passed()) {
            respond.error(checked.refusal);
            return;
        }
        const QString &allowed = *checked.value;
        switch (*operation) {
        case Operation::ReadBytes:
            respond(readFile(allowed, false));
            break;
        case Operation::ReadText:
            respond(readFile(allowed, true));
            break;
        case Operation::WriteBytes:
        case Operation::WriteText:
            respond(writeFile(allowed, bytes));
            break;
        case Operation::Exists:
            respond.json(core::Value(QFileInfo::exists(allowed)));
            break;
        }
    });
    return true;
}

} // namespace rq::host
