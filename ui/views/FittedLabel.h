#pragma once

#include <QLabel>

namespace rq::views {

// A one-line label for a value that must be read whole, such as a total: when its text is wider
// than the label, the text is drawn smaller until it fits, and below `smallestPixels` it breaks
// over more lines (the label growing taller) rather than losing a character.
class FittedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FittedLabel(int smallestPixels, QWidget *parent = nullptr);

    // The font the text is drawn in at the label's present width.
    QFont fittedFont() const;
    // The text's lines at the label's present width, as drawn.
    QStringList fittedLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Fit
    {
        QFont font;
        QStringList lines;
    };
    Fit fitTo(int width) const;

    int m_smallest;
};

} // namespace rq::views
