#pragma once

#include <QFrame>
#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rq::views {

// The frame the mood board, budget, timeline and documents share: a vertically scrolling area on
// the secondary background with 40 px on every side, a centred column of at most `maxWidth`, and
// the header row (heading over its line, the accent action button with a plus icon on the right,
// 32 px below it). The view puts its content into body().
class ProductionPage : public QScrollArea
{
    Q_OBJECT

public:
    ProductionPage(const QString &heading, const QString &line, const QString &actionText, int maxWidth,
                   QWidget *parent = nullptr);

    QPushButton *actionButton() const { return m_action; }
    QVBoxLayout *body() const { return m_body; }
    QWidget *column() const { return m_column; }
    // Scrolls the page so that `added`, just put into the body, comes into sight.
    void revealSoon(QWidget *added);

private:
    void paintActionIcon();

    QLabel *m_heading = nullptr;
    QPushButton *m_action = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// The dashed box shown in place of an empty list: an icon, a heading and a line, centred.
class EmptyStateBox : public QFrame
{
    Q_OBJECT

public:
    EmptyStateBox(const QString &icon, const QString &heading, const QString &line, int height,
                  QWidget *parent = nullptr);


private:
    void paintIcon();

    QString m_iconName;
    QLabel *m_icon = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_line = nullptr;
};

// Cards in as many equal columns of at least `minColumnWidth` as fit, `gap` apart. Columns keep
// their share even when there are fewer cards than columns. With `stretchRows` the cards of one row
// share the row's height; otherwise each card keeps its own height, aligned to the row's top.
class CardGridLayout : public QLayout
{
public:
    CardGridLayout(int minColumnWidth, int gap, bool stretchRows, QWidget *parent = nullptr);
    ~CardGridLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    int columnCount(int width) const;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minColumn;
    int m_gap;
    bool m_stretchRows;
};

// A soft drop shadow under a rounded rectangle, painted by the widget behind the card.
void paintSoftShadow(QPainter &painter, const QRectF &rect, qreal radius, qreal offsetY, qreal blur, qreal alpha);

} // namespace rq::views
