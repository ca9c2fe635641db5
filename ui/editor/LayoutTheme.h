#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace rq::editor {

// The theme properties that the script's pages, suggestions and title page draw with. The theme
// in force installs them into the application palette (bg-primary as Window, bg-secondary as Base,
// bg-tertiary as AlternateBase, text-primary as Text, text-secondary as Dark, accent as Highlight,
// border as Mid), so the editor reads them there and follows a change of theme with the palette.
struct LayoutTheme
{
    QColor bgPrimary;
    QColor bgSecondary;
    QColor bgTertiary;
    QColor textPrimary;
    QColor textSecondary;
    QColor accent;
    QColor border;

    bool isDark() const { return bgSecondary.lightness() < 128; }

    static LayoutTheme current()
    {
        const QPalette p = QApplication::palette();
        return {p.color(QPalette::Window),        p.color(QPalette::Base), p.color(QPalette::AlternateBase),
                p.color(QPalette::Text),          p.color(QPalette::Dark), p.color(QPalette::Highlight),
                p.color(QPalette::Mid)};
    }
};

} // namespace rq::editor
