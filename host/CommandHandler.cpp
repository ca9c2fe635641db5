#include "host/CommandHandler.h"

#include <QDir>

namespace rq::host {

namespace {

QStringList &storedArguments()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

QStringList withAbsoluteProjectPaths(QStringList arguments, const QDir &workingFolder)
{
    // The program's own entry stays as the command line names it. A relative path is joined to the
    // working folder as typed, never cleaned as text: after a symbolic link, ".." leads to the
    // link's target's parent, which only the file system knows.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString &argument = arguments[i];
        if (argument.toLower().endsWith(QLatin1String(".reelquill")) && QDir::isRelativePath(argument))
            argument = workingFolder.absoluteFilePath(argument);
    }
    return arguments;
}

void setLaunchArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    setLaunchArguments(withAbsoluteProjectPaths(std::move(arguments), QDir::current()));
}

void setLaunchArguments(QStringList arguments)
{
    storedArguments() = std::move(arguments);
}

QStringList launchArguments()
{
    return storedArguments();
}

bool handle_command(const platform::BridgeRequest &request, const Responder &respond)
{
    if (request.command != QLatin1String("get_launch_args"))
        return false;
    core::Array list;
    for (const QString &argument : storedArguments())
        list.emplace_back(argument);
    respond.json(core::Value(std::move(list)));
    return true;
}

} // namespace rq::host
