/*
 * Turns a script value into a plain-text file and saves it. spacingFor gives each block type its
 * indentation and extra line feeds, and scriptToPlainText joins the blocks with them.
 * plainTextFile adds the footer. exportTxt asks for a path, offering plainTextFileName, then
 * writes the file; errors are logged, not passed on.
 */
#include "ui/export/PlainTextExport.h"

#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"
#include "ui/script/NodeNames.h"
#include "ui/script/ScriptBlocks.h"

#include <exception>

namespace rq::exporting {

namespace {

struct Spacing
{
    QString before;
    QString after;
};

// Leading spaces set characters, parentheticals and dialogue at different indents and push
// transitions far right. A scene heading gets a line feed on both sides, so with the blank-line
// joint it sits two empty lines from its neighbours.
Spacing spacingFor(const std::string &type)
{
    using namespace script;
    if (type == NodeType::sceneHeading)
        return {QStringLiteral("\n"), QStringLiteral("\n")};
    if (type == NodeType::character)
        return {QString(10, QLatin1Char(' ')), {}};
    if (type == NodeType::dialogue)
        return {QString(7, QLatin1Char(' ')), {}};
    if (type == NodeType::parenthetical)
        return {QString(8, QLatin1Char(' ')), {}};
    if (type == NodeType::transition)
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
    // The separator goes before every block but the first, so the text neither starts nor ends
    // with one.
    script::forEachBlock(script, [&](const script::ScriptBlock &block) {
        if (!first)
            text += QStringLiteral("\n\n");
        first = false;
        const Spacing spacing = spacingFor(block.type);
        text += spacing.before;
        text += block.listPrefix;
        text += script::blockText(block.node, script::MentionText::Label);
        text += spacing.after;
    });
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

// Title and script are taken by value so the coroutine frame keeps its own copies across the
// awaits.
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
