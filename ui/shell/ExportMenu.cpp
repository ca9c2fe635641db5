#include "ui/shell/ExportMenu.h"

#include "ui/export/PlainTextExport.h"
#include "ui/platform/ApplicationEventFilter.h"
#include "ui/theme/DropShadow.h"
#include "ui/shell/RootViewState.h"
#include "ui/store/AppStore.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/MenuKeys.h"
#include "ui/theme/ThemeSignals.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::shell {

ExportMenu::ExportMenu(store::AppStore &store, RootViewState &state, QWidget *parent)
    : QWidget(parent), m_store(store), m_state(state),
      m_keys(new theme::MenuKeys(this, [](QWidget *entry) { static_cast<QPushButton *>(entry)->click(); },
                                 [this] { m_state.setExportMenuOpen(false); }))
{
    setObjectName(QStringLiteral("exportMenu"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new theme::IconButton(QStringLiteral("download"), 18,
            theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), QStringLiteral("--text-primary")), this);
    m_button->setObjectName(QStringLiteral("exportOptionsButton"));
    m_button->setProperty("class", QStringLiteral("icon-button"));
    m_button->setToolTip(QStringLiteral("Export Options"));
    row->addWidget(m_button);
    // The area is exactly the button: the drop-down hangs from its lower edge.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &QPushButton::clicked, this, [this] { m_state.setExportMenuOpen(!m_state.isExportMenuOpen()); });

    connect(&m_state, &RootViewState::exportMenuOpenChanged, this, &ExportMenu::showMenu);
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] {
        if (m_dropDown) {
            showMenu(false);
            showMenu(m_state.isExportMenuOpen());
        }
    });
    // The outside-press rule reads and clears the root's open flag: it lasts as long as the root's
    // state, which may go before this menu does (a discarded toolbar is deleted later).
    platform::installApplicationEventFilter(this, {&m_state, &m_store});
    showMenu(m_state.isExportMenuOpen());
}

ExportMenu::~ExportMenu()
{
    if (m_dropDown)
        delete m_dropDown.data();
}

bool ExportMenu::contains(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this || (m_dropDown && w == m_dropDown))
            return true;
    }
    return false;
}

bool ExportMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The outside-press rule: runs before the pressed widget sees the press.
    // The widget pressed is the one under the pointer: a press that a child leaves unhandled
    // reaches its parents too, and must still count as a press on the child.
    if (event->type() == QEvent::MouseButtonPress && m_state.isExportMenuOpen() && watched->isWidgetType()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        QWidget *pressed = QApplication::widgetAt(press->globalPosition().toPoint());
        if (!pressed)
            pressed = static_cast<QWidget *>(watched);
        closeExportMenuOnOutsideClick(pressed);
    }
    return QWidget::eventFilter(watched, event);
}

void ExportMenu::closeExportMenuOnOutsideClick(const QWidget *pressed)
{
    if (!contains(pressed))
        m_state.setExportMenuOpen(false);
}

void ExportMenu::showMenu(bool open)
{
    if (!open) {
        m_keys->stop();
        if (m_dropDown) {
            m_dropDown->hide();
            m_dropDown->deleteLater();
            m_dropDown = nullptr;
        }
        return;
    }
    if (m_dropDown)
        return;
    // The drop-down floats over the content, so it lives on the window rather than in the row.
    QWidget *host = window();
    auto *menu = new QWidget(host);
    menu->setObjectName(QStringLiteral("exportDropDown"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setMinimumWidth(120);
    theme::addDropShadow(menu, 4, 12, 26);
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *pdf = new QPushButton(QStringLiteral("Export PDF"), menu);
    pdf->setObjectName(QStringLiteral("exportPdfEntry"));
    pdf->setCursor(Qt::PointingHandCursor);
    connect(pdf, &QPushButton::clicked, this, [this] {
        m_state.setExportMenuOpen(false);
        m_state.setPdfDialogOpen(true);
    });
    auto *txt = new QPushButton(QStringLiteral("Export TXT"), menu);
    txt->setObjectName(QStringLiteral("exportTxtEntry"));
    txt->setCursor(Qt::PointingHandCursor);
    connect(txt, &QPushButton::clicked, this, [this] {
        const core::Value &project = m_store.state().projectData;
        // The export runs on its own; the menu closes at once, whatever the user then does.
        exporting::exportTxt(project["metadata"]["title"].toQString(), project["scriptContent"]);
        m_state.setExportMenuOpen(false);
    });
    column->addWidget(pdf);
    column->addWidget(txt);
    // The entries take no focus: the keys reach them through the menu's own handling.
    for (QPushButton *entry : {pdf, txt})
        entry->setFocusPolicy(Qt::NoFocus);
    m_keys->setEntries({pdf, txt});
    m_keys->start();
    m_dropDown = menu;
    menu->adjustSize();
    placeDropDown();
    menu->raise();
    menu->show();
}

void ExportMenu::placeDropDown()
{
    if (!m_dropDown || !m_dropDown->parentWidget())
        return;
    // Right below the area with an 8 px gap, right edges lined up.
    const QPoint bottomRight = mapTo(m_dropDown->parentWidget(), QPoint(width(), height()));
    m_dropDown->move(bottomRight.x() - m_dropDown->width(), bottomRight.y() + 8);
}

void ExportMenu::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeDropDown();
}

void ExportMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDropDown();
}

} // namespace rq::shell
