/*
 * Lays out a placeholder page: the view identifier as a heading over a fixed line of text, inside
 * 40 px margins, with a trailing stretch that keeps both at the top.
 */
#include "ui/shell/UnderConstructionView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rq::shell {

UnderConstructionView::UnderConstructionView(const QString &viewId, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("underConstruction"));
    setProperty("class", QStringLiteral("under-construction"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(16);
    auto *heading = new QLabel(viewId, this);
    heading->setObjectName(QStringLiteral("underConstructionHeading"));
    heading->setProperty("class", QStringLiteral("under-construction-heading"));
    // Plain text keeps an identifier that looks like markup from being read as rich text.
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("This view is under construction."), this));
    layout->addStretch(1);
}

} // namespace rq::shell
