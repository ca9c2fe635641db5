#include "host/CommandHandler.h"

#include <QMutex>

namespace rq::host {

namespace {

QStringList &storedArguments()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

void setLaunchArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    setLaunchArguments(std::move(arguments));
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
