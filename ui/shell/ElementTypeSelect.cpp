/*
 * A combo box of the element kinds, each item holding its type name as data, that mirrors
 * RootViewState's current element type. When the user picks another kind, it posts a change-format
 * event instead of changing itself. The shown item always follows the state: it changes only when
 * the state reports a new type.
 */
#include "ui/shell/ElementTypeSelect.h"

#include "ui/platform/PageServices.h"
#include "ui/script/ElementType.h"
#include "ui/shell/RootViewState.h"
#include "ui/theme/FixedColors.h"

#include <QPainter>
#include <QPainterPath>

namespace rq::shell {

ElementTypeSelect::ElementTypeSelect(RootViewState &state, QWidget *parent) : QComboBox(parent), m_state(state)
{
    setObjectName(QStringLiteral("elementTypeSelect"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    for (const QString &type : script::elementTypeNames())
        addItem(script::elementTypeLabel(type), type);
    QFont capitals = font();
    capitals.setCapitalization(QFont::AllUppercase);
    capitals.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    setFont(capitals);
    showCurrentType();

    connect(&m_state, &RootViewState::currentElementTypeChanged, this, [this] { showCurrentType(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        // An unknown current type counts as the first item, the same fallback showCurrentType
        // uses. Picking the first item then sends nothing.
        const int shown = std::max(0, findData(m_state.currentElementType()));
        // The editor reports the new type only once its caret moves; until then the selector
        // shows what it showed before.
        showCurrentType();
        // A negative index or the kind already shown sends no event.
        if (index == shown || index < 0)
            return;
        platform::postAppEvent(changeFormatEvent, core::Value(itemData(index).toString()));
    });
}

void ElementTypeSelect::showCurrentType()
{
    const int index = findData(m_state.currentElementType());
    // findData gives -1 for a type not in the list, which shows the first item.
    setCurrentIndex(index >= 0 ? index : 0);
}

void ElementTypeSelect::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    // A small grey triangle pointing down, 8 px wide, 8 px from the right edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With a width of 100, right is 92: the triangle spans x 84 to 92 at its top, with its tip at
    // 88, 5 px below.
    const qreal right = width() - 8;
    const qreal middle = height() / 2.0;
    QPainterPath triangle;
    triangle.moveTo(right - 8, middle - 2.5);
    triangle.lineTo(right, middle - 2.5);
    triangle.lineTo(right - 4, middle + 2.5);
    triangle.closeSubpath();
    painter.fillPath(triangle, theme::arrowGreyColor());
}

} // namespace rq::shell
