#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>

class QVariantAnimation;

namespace rq::theme {

// How an icon button is drawn.
enum class IconButtonDrawing {
    // By the style: a push button whose class in the style sheet gives its background and hover
    // rule, with the icon as its QIcon.
    StyleSheet,
    // By the button itself at a fixed size: the icon (and a label after it) at the button's own
    // opacity, which can ease to a new value, optionally on a filled circle.
    Painted,
};

// The colours are theme property names ("--text-secondary") or plain colours
// (theme::dangerColor().name()), resolved in the theme in force, so the icon follows a change of
// theme. A hover colour is the icon's colour while the pointer is over the button; empty, the icon
// keeps its colour.
struct IconButtonOptions
{
    // Drawn by the style sheet. Either kind is reached with Tab, while a click leaves the focus where
    // it was; the window's focus mark shows it, never the style's own button frame.
    static IconButtonOptions styled(const QString &color, const QString &hoverColor = QString());
    // Painted by the button at `size` (with a label, the width follows the label).
    static IconButtonOptions painted(const QString &color, QSize size);

    // A flat push button, as QPushButton::setFlat.
    IconButtonOptions flat() const;

    IconButtonDrawing drawing = IconButtonDrawing::StyleSheet;
    QString color;
    QString hoverColor;
    QSize size;
    Qt::FocusPolicy focus = Qt::TabFocus;
    bool isFlat = false;
};

// A button showing one line icon of the embedded set.
class IconButton : public QPushButton
{
    Q_OBJECT

public:
    IconButton(const QString &iconName, int iconPixels, const IconButtonOptions &options, QWidget *parent = nullptr);

    void setIconColors(const QString &color, const QString &hoverColor = QString());

    // Painted buttons only.
    void setCircle(const QColor &fill);
    // A label after the icon, drawn in the icon's colour.
    void setLabel(const QString &text, int pixelSize, int gap, int weight = 400);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    void fadeTo(qreal opacity, int milliseconds);
    // The opacity the button eases to (or has, when it is not easing).
    qreal targetOpacity() const { return m_target; }

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool painted() const { return m_drawing == IconButtonDrawing::Painted; }
    QSize styledSizeHint() const;
    QColor shownColor() const;
    void refreshIcon();

    QString m_iconName;
    int m_iconPixels;
    IconButtonDrawing m_drawing;
    QString m_color;
    QString m_hoverColor;
    bool m_hovered = false;

    QSize m_size;
    QColor m_circle;
    bool m_hasCircle = false;
    QString m_label;
    int m_labelGap = 6;
    qreal m_opacity = 1.0;
    qreal m_target = 1.0;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace rq::theme
