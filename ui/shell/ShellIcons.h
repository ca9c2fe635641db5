#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace rq::shell {

// A line icon of the embedded set ("icons/<name>.svg") at `size` pixels, its strokes in `color`.
// A null pixmap when the icon is not served.
QPixmap iconPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);

// A push button whose icon is drawn in a theme colour, and in another one under the pointer.
// Colours are theme property names ("--text-secondary") or plain colours ("#ef4444").
class IconButton : public QPushButton
{
    Q_OBJECT

public:
    IconButton(const QString &iconName, int iconPixels, const QString &color, const QString &hoverColor,
               QWidget *parent = nullptr);

    void setIconColors(const QString &color, const QString &hoverColor);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshIcon();

    QString m_iconName;
    int m_iconPixels;
    QString m_color;
    QString m_hoverColor;
    bool m_hovered = false;
};

// A label that shows one icon in a theme colour and follows the theme.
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

} // namespace rq::shell
