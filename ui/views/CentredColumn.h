#pragma once

#include <QLayout>

namespace rq::views {

// A layout of one widget, the column of a page: as wide as the space inside the layout's margins up
// to the column's maximum width, and centred to the pixel, the two sides sharing what is left (the
// odd pixel going to the right). The column takes the layout's whole height.
class CentredColumnLayout : public QLayout
{
public:
    // Holds `column`, which gets `maxWidth` as its maximum width; with a `parent`, lays it out.
    CentredColumnLayout(QWidget *column, int maxWidth, QWidget *parent = nullptr);
    ~CentredColumnLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    QSize withMargins(QSize size) const;
    // The column's width in `available` pixels.
    int columnWidth(int available) const;

    QLayoutItem *m_item = nullptr;
};

} // namespace rq::views
