/*
 * Builds labels and tooltips that show text literally. The text passes through
 * platform::textToShow and then goes into a plain-text label or escaped tooltip markup.
 */
#include "ui/theme/PlainText.h"

#include "ui/platform/ShownText.h"

#include <QLabel>
#include <QTextDocument>

namespace rq::theme {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(platform::textToShow(text));
    return label;
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(platform::textToShow(text), Qt::WhiteSpaceNormal);
}

} // namespace rq::theme
