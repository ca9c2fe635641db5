#pragma once

#include <QLabel>
#include <QString>

namespace rq::theme {

// A one-line label for a text that may come from a file: plain text, never markup. It asks for the
// room of its whole text and shows what fits in the room it gets, the text ending in an ellipsis
// where the label is narrower. A text of any length costs no more than a screenful to lay out.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // Shows `text`, followed by `kept`, which always shows whole (a mark after a title).
    void showText(const QString &text, const QString &kept = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize sizeFor(int advance) const;
    void showWhatFits();

    QString m_text;
    QString m_kept;
    mutable int m_advance = -1; // of the whole text and its kept end, in the present font
};

} // namespace rq::theme
