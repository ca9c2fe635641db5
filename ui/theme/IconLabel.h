#pragma once

#include <QLabel>
#include <QString>

namespace rq::theme {

// A label that shows one line icon in a theme colour (a theme property name or a plain colour) and
// follows a change of theme.
class IconLabel : public QLabel
{
    Q_OBJECT

public:
    IconLabel(const QString &iconName, int iconPixels, const QString &color, QWidget *parent = nullptr);

private:
    void refreshIcon();

    QString m_iconName;
    int m_iconPixels;
    QString m_color;
};

} // namespace rq::theme
