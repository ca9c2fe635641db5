/*
 * Answers the window extension's commands for the window named by the request's label. Actions
 * (minimise, maximise, restore, toggle, close) act on the window and answer null. Queries answer a
 * value, with sizes and positions in physical pixels. An operation not listed here returns false,
 * leaving the request unanswered by this extension.
 */
#include "host/WindowCommands.h"

#include <QWindow>

namespace rq::host {

namespace {

// Qt's logical size times the device pixel ratio, rounded: at a ratio of 1.25 a 1200 x 800 window
// answers width 1500 and height 1000.
core::Value sizeValue(const QSize &size, qreal scale)
{
    return core::Value::object({{"width", qRound(size.width() * scale)}, {"height", qRound(size.height() * scale)}});
}

// Scaled the same way as sizes: at a ratio of 1.5, a window at x 100, y 40 answers x 150, y 60.
core::Value positionValue(const QPoint &point, qreal scale)
{
    return core::Value::object({{"x", qRound(point.x() * scale)}, {"y", qRound(point.y() * scale)}});
}

// Restores the window when it is maximised and maximises it in any other state.
void toggleMaximized(QWidget *window)
{
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

} // namespace

bool WindowCommands::run(const platform::BridgeRequest &request, const context::ResolvedGrants &,
                         const Responder &respond)
{
    const QString operation = operationOf(request.command);
    QWidget *window = environment().window(request.windowLabel);
    // A label that names no window still counts as handled, with an error as the answer.
    if (!window) {
        respond.error(QStringLiteral("window not found"));
        return true;
    }
    // The ratio and flags are read once, before dispatch, and only the queries use them.
    const qreal scale = window->devicePixelRatioF();
    const Qt::WindowFlags flags = window->windowFlags();
    const auto answer = [&respond](core::Value value) { respond.json(std::move(value)); };

    // Actions fall through to the null answer below; each query answers and returns true in one
    // statement. "isResizable" compares the minimum and maximum sizes, so a window fixed at one
    // size reads as not resizable. "isMaximizable", "isMinimizable" and "isClosable" always answer
    // true, whatever the window's flags.
    if (operation == QLatin1String("minimizeWindow"))
        window->showMinimized();
    else if (operation == QLatin1String("toggleMaximizeWindow") || operation == QLatin1String("internalToggleMaximize"))
        toggleMaximized(window);
    else if (operation == QLatin1String("closeWindow"))
        window->close();
    else if (operation == QLatin1String("maximize"))
        window->showMaximized();
    else if (operation == QLatin1String("unmaximize"))
        window->showNormal();
    else if (operation == QLatin1String("title"))
        return answer(core::Value(window->windowTitle())), true;
    else if (operation == QLatin1String("scaleFactor"))
        return answer(core::Value(scale)), true;
    else if (operation == QLatin1String("innerSize"))
        return answer(sizeValue(window->size(), scale)), true;
    else if (operation == QLatin1String("outerSize"))
        return answer(sizeValue(window->frameGeometry().size(), scale)), true;
    else if (operation == QLatin1String("innerPosition"))
        return answer(positionValue(window->geometry().topLeft(), scale)), true;
    else if (operation == QLatin1String("outerPosition"))
        return answer(positionValue(window->frameGeometry().topLeft(), scale)), true;
    else if (operation == QLatin1String("isMaximized"))
        return answer(core::Value(window->isMaximized())), true;
    else if (operation == QLatin1String("isMinimized"))
        return answer(core::Value(window->isMinimized())), true;
    else if (operation == QLatin1String("isFullscreen"))
        return answer(core::Value(window->isFullScreen())), true;
    else if (operation == QLatin1String("isVisible"))
        return answer(core::Value(window->isVisible())), true;
    else if (operation == QLatin1String("isFocused"))
        return answer(core::Value(window->isActiveWindow())), true;
    else if (operation == QLatin1String("isEnabled"))
        return answer(core::Value(window->isEnabled())), true;
    else if (operation == QLatin1String("isDecorated"))
        return answer(core::Value(!flags.testFlag(Qt::FramelessWindowHint))), true;
    else if (operation == QLatin1String("isAlwaysOnTop"))
        return answer(core::Value(flags.testFlag(Qt::WindowStaysOnTopHint))), true;
    else if (operation == QLatin1String("isResizable"))
        return answer(core::Value(window->minimumSize() != window->maximumSize())), true;
    else if (operation == QLatin1String("isMaximizable") || operation == QLatin1String("isMinimizable") ||
             operation == QLatin1String("isClosable"))
        return answer(core::Value(true)), true;
    else
        return false;
    // Reached only by the actions, once the call on the window has returned.
    respond.json(core::Value(nullptr));
    return true;
}

} // namespace rq::host
