#pragma once

#include "ui/script/NodeNames.h"

#include <QObject>
#include <QString>

namespace rq::shell {

// The root view's transient interface state: lives exactly as long as the root view, shared by
// the toolbar, the export dialog and the script editor's element-type report.
class RootViewState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString toggledTheme() const { return m_toggledTheme; } // "light" or "dark"
    bool isExportMenuOpen() const { return m_exportMenuOpen; }
    bool isPdfDialogOpen() const { return m_pdfDialogOpen; }
    QString currentElementType() const { return m_currentElementType; }

    void setToggledTheme(const QString &theme)
    {
        if (m_toggledTheme == theme)
            return;
        m_toggledTheme = theme;
        Q_EMIT toggledThemeChanged(theme);
    }
    void setExportMenuOpen(bool open)
    {
        if (m_exportMenuOpen == open)
            return;
        m_exportMenuOpen = open;
        Q_EMIT exportMenuOpenChanged(open);
    }
    void setPdfDialogOpen(bool open)
    {
        if (m_pdfDialogOpen == open)
            return;
        m_pdfDialogOpen = open;
        Q_EMIT pdfDialogOpenChanged(open);
    }
    void setCurrentElementType(const QString &type)
    {
        if (m_currentElementType == type)
            return;
        m_currentElementType = type;
        Q_EMIT currentElementTypeChanged(type);
    }

Q_SIGNALS:
    void toggledThemeChanged(const QString &theme);
    void exportMenuOpenChanged(bool open);
    void pdfDialogOpenChanged(bool open);
    void currentElementTypeChanged(const QString &type);

private:
    // The toolbar's toggle starts from light whatever theme the settings applied, so its first
    // press always gives the dark theme.
    QString m_toggledTheme = QStringLiteral("light");
    bool m_exportMenuOpen = false;
    bool m_pdfDialogOpen = false;
    // Until the editor first reports, the caret is taken to be in a scene heading.
    QString m_currentElementType = QString::fromLatin1(script::NodeType::sceneHeading);
};

} // namespace rq::shell
