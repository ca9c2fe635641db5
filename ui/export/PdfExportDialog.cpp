/*
 * Builds and runs the PDF export box: a darkened overlay over its parent, and a fixed-width box in
 * its centre. The box holds one tick box per row of optionRows, Cancel, Export Now and a close
 * cross. Each tick box writes straight into the caller's options record. Cancel, the cross and
 * Export Now all go through close, which only runs the callback set with setOnClose. The overlay
 * watches the box's resizes to pin the cross to its corner, and redraws the cross whenever the
 * theme changes.
 */
#include "ui/export/PdfExportDialog.h"

#include "ui/export/PdfExport.h"
#include "ui/store/AppStore.h"
#include "ui/theme/DropShadow.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ModalLayer.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/theme/TickCheckBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rq::exporting {

namespace {

// One option of the box: the object name given to its tick box, the visible label, and a pointer
// to the bool member of PdfExportOptions that it reads and writes.
struct OptionRow
{
    const char *name;
    const char *label;
    bool PdfExportOptions::*field;
};

// Rows appear in this order, which is also their tab order. A new option needs only a row here and
// its field in PdfExportOptions.
constexpr OptionRow optionRows[] = {
    {"includeTitlePage", "Include Title Page", &PdfExportOptions::includeTitlePage},
    {"includeScript", "Include Script Document", &PdfExportOptions::includeScript},
    {"includeCharacters", "Include Characters Portfolio", &PdfExportOptions::includeCharacters},
    {"includeProps", "Include Props List", &PdfExportOptions::includeProps},
    {"includeLocations", "Include Locations List", &PdfExportOptions::includeLocations},
};

} // namespace

PdfExportDialog::PdfExportDialog(store::AppStore &store, PdfExportOptions &options, QWidget *parent)
    : QWidget(parent), m_store(store), m_options(options), m_keyboard(new theme::ModalLayer(this))
{
    setObjectName(QStringLiteral("pdfExportOverlay"));
    auto *centre = new QVBoxLayout(this);
    centre->setAlignment(Qt::AlignCenter);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("pdfExportBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setFixedWidth(400);
    theme::addDropShadow(m_box, 8, 32, 51);
    centre->addWidget(m_box);

    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto *heading = new QLabel(QStringLiteral("Export PDF"), m_box);
    heading->setObjectName(QStringLiteral("pdfExportHeading"));
    column->addWidget(heading);
    column->addSpacing(24);

    QList<QWidget *> tabOrder;
    for (std::size_t i = 0; i < std::size(optionRows); ++i) {
        const OptionRow &row = optionRows[i];
        auto *box = new theme::TickCheckBox(QString::fromLatin1(row.label), m_box);
        box->setObjectName(QString::fromLatin1(row.name));
        box->setCursor(Qt::PointingHandCursor);
        // The tick starts from the caller's record, so choices made in an earlier opening of the
        // box show again.
        box->setChecked(m_options.*row.field);
        // Each toggle copies the record, changes the one field and assigns the whole copy back, so
        // the caller's record changes on every tick, not only on export.
        connect(box, &QCheckBox::toggled, this, [this, field = row.field](bool ticked) {
            PdfExportOptions next = m_options;
            next.*field = ticked;
            m_options = next;
        });
        column->addWidget(box);
        tabOrder.append(box);
        if (!m_firstOption)
            m_firstOption = box;
        // Spacing goes only between rows; the last row is followed instead by the 32 px gap to the
        // buttons.
        if (i + 1 < std::size(optionRows))
            column->addSpacing(16);
    }
    column->addSpacing(32);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_box);
    cancel->setObjectName(QStringLiteral("pdfExportCancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    auto *confirm = new QPushButton(QStringLiteral("Export Now"), m_box);
    confirm->setObjectName(QStringLiteral("pdfExportConfirm"));
    confirm->setProperty("class", QStringLiteral("accent-button"));
    confirm->setProperty("surface", QStringLiteral("--bg-primary"));
    confirm->setCursor(Qt::PointingHandCursor);
    connect(confirm, &QPushButton::clicked, this, [this] { confirmPdfExport(); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    // The close cross sits in the box's top right corner, 16 px from the top and the right.
    m_closeButton = new QPushButton(m_box);
    m_closeButton->setObjectName(QStringLiteral("pdfExportClose"));
    m_closeButton->setToolTip(QStringLiteral("Close"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setFixedSize(20, 20);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { close(); });

    // Tab goes in reading order: the close cross in the top corner, the options, then the buttons.
    tabOrder.prepend(m_closeButton);
    tabOrder << cancel << confirm;
    // Each neighbouring pair is linked, so the chain runs: cross, the five options in optionRows
    // order, Cancel, Export Now.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The filter lets eventFilter see the box's resizes, which place the cross.
    m_box->installEventFilter(this);
    applyStyle();
    // The icon is rebuilt on each theme change, so the cross takes the new theme's
    // --text-secondary colour.
    connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { applyStyle(); });
}

void PdfExportDialog::applyStyle()
{
    // Drawn at twice its size, so the cross stays sharp on a screen of any pixel ratio up to two.
    const QColor cross = theme::themeColor(QStringLiteral("--text-secondary"));
    m_closeButton->setIcon(QIcon(theme::iconPixmap(QStringLiteral("x"), 20, cross, 2)));
}

// Closing only calls the callback; with none set, Cancel, the cross and Export Now leave the box
// on screen.
void PdfExportDialog::close()
{
    if (m_onClose)
        m_onClose();
}

void PdfExportDialog::confirmPdfExport()
{
    // Everything the export needs is taken now: the box may be gone once onClose has run.
    core::Value projectData = m_store.state().projectData;
    core::Value content = m_editorContent;
    PdfExportOptions options = m_options;
    close();
    exportPdf(std::move(projectData), std::move(content), options);
}

void PdfExportDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole overlay is filled, not just the box, so everything beneath it in the window is
    // darkened.
    painter.fillRect(rect(), theme::shadeColor(128));
}

bool PdfExportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // With the width fixed at 400, the cross lands at x = 400 - 16 - 20 = 364 and y = 16. The
    // height follows the content but does not move it.
    if (watched == m_box && event->type() == QEvent::Resize)
        m_closeButton->move(m_box->width() - 16 - m_closeButton->width(), 16);
    return QWidget::eventFilter(watched, event);
}

// Accepting the press keeps it from propagating to the overlay's parent widget.
void PdfExportDialog::mousePressEvent(QMouseEvent *event)
{
    // A press on the darkened layer outside the box does nothing.
    event->accept();
}

// Spontaneous show events come from the window system, as when the window is restored, and leave
// the focus alone; only a show the program asks for moves it.
void PdfExportDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys go to the box's controls from the moment it shows, starting at the first option.
    if (!event->spontaneous())
        m_keyboard->takeFocus(m_firstOption);
}

// Tab and Backtab are handed to ModalLayer::moveFocus instead of the default walk along the focus
// chain.
bool PdfExportDialog::focusNextPrevChild(bool next)
{
    return theme::ModalLayer::moveFocus(this, next);
}

} // namespace rq::exporting
