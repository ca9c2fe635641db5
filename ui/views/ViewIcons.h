#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace rq::views {

// A line icon of the embedded set ("icons/<name>.svg") drawn in one colour at `size` logical
// pixels. Rendered once per name, size, colour, stroke and pixel ratio; a null pixmap when the
// icon is not served.
QPixmap iconPixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0,
                   qreal strokeWidth = 2.0);

// The icon for a button: `color` normally, `hoverColor` while the pointer is over it.
QIcon buttonIcon(const QString &name, int size, const QColor &color, const QColor &hoverColor,
                 qreal devicePixelRatio = 1.0);

// A button showing only an icon that takes another colour while the pointer is over it.
class HoverIconButton : public QPushButton
{
public:
    HoverIconButton(QString icon, int size, QWidget *parent = nullptr);

    void setColors(QColor normal, QColor hover);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintIcon();

    QString m_icon;
    int m_size;
    QColor m_normal;
    QColor m_hover;
    bool m_hovered = false;
};

} // namespace rq::views
