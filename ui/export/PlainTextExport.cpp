#include "ui/export/PlainTextExport.h"

#include "ui/export/ScriptBlocks.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"

#include <exception>

namespace rq::exporting {

namespace {

struct Spacing
{
    QString before;
    QString after;
};

Spacing spacingFor(const QString &type)
{
    if (type == QLatin1String("sceneHeading"))
        return {QStringLiteral("\n"), QStringLiteral("\n")};
    if (type == QLatin1String("character"))
        return {QString(10, QLatin1Char(' ')), {}};
    if (type == QLatin1String("dialogue"))
        return {QString(7, QLatin1Char(' ')), {}};
    if (type == QLatin1String("parenthetical"))
        return {QString(8, QLatin1Char(' ')), {}};
    if (type == QLatin1String("transition"))
        return {QString(40, QLatin1Char(' ')), QStringLiteral("\n")};
    return {};
}

platform::SaveDialogOptions textSaveOptions(const QString &title)
{
    platform::SaveDialogOptions options;
    options.defaultPath = plainTextFileName(title);
    options.filters = {platform::FileFilter{QStringLiteral("Text File"), {QStringLiteral("txt")}}};
    return options;
}

void logExportFailure(const QString &label, const std::exception &error)
{
    platform::logError(label + QLatin1Char(' ') + QString::fromUtf8(error.what()));
}

} // namespace

QString scriptToPlainText(const core::Value &script)
{
    QString text;
    bool first = true;
    for (const ScriptLine &line : scriptLines(script)) {
        if (!first)
            text += QStringLiteral("\n\n");
        first = false;
        const Spacing spacing = spacingFor(line.type);
        text += spacing.before;
        text += line.text;
        text += spacing.after;
    }
    return text;
}

QString plainTextFile(const core::Value &script)
{
    return scriptToPlainText(script) + QStringLiteral("\n\n") + QString(40, QLatin1Char('-'))
        + QStringLiteral("\nCreated with ReelQuill\n");
}

QString plainTextFileName(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Untitled.txt") : title + QStringLiteral(".txt");
}

QCoro::Task<> exportTxt(QString title, core::Value script)
{
    try {
        const std::optional<QString> path = co_await platform::showSaveDialog(textSaveOptions(title));
        if (!path)
            co_return;
        co_await platform::writeFileText(*path, plainTextFile(script));
    } catch (const std::exception &error) {
        logExportFailure(QStringLiteral("Failed to export TXT"), error);
    } catch (...) {
        platform::logError(QStringLiteral("Failed to export TXT"));
    }
}

} // namespace rq::exporting
