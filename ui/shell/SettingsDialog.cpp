/*
 * Builds the settings overlay: a fixed-width box with a header and two sections of controls. Each
 * control is wired so that a user change writes one field to the store's global settings at once.
 * The store subscription feeds every settings change back through showSettings, which sets the
 * controls while m_showing is true, so their change signals write nothing back. storeSetting is
 * the single write path, and it restores the controls from the stored state when the store throws.
 * The overlay follows its parent's size through an event filter installed on the parent.
 */
#include "ui/shell/SettingsDialog.h"

#include "ui/platform/KeyValueStore.h"
#include "ui/theme/DropShadow.h"
#include "ui/theme/FixedColors.h"
#include "ui/shell/Theme.h"
#include "ui/store/AppStore.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/ModalLayer.h"
#include "ui/theme/ThemeTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSlider>
#include <QStyleOption>
#include <QVBoxLayout>

namespace rq::shell {

namespace {

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("class", QStringLiteral("field-label"));
    return label;
}

QLabel *sectionHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("class", QStringLiteral("section-heading"));
    // A label with a border would indent its text by half an "x"; the heading starts where the
    // field labels start.
    label->setIndent(0);
    return label;
}

// A tick box drawn in the accent colour of the theme in force.
class AccentCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // This is a 15-pixel square offset by half a pixel, so its 1-pixel outline falls on whole
        // pixels, and it is centred vertically. At height 18 its top is (18 - 16) / 2 + 0.5 = 1.5.
        const QRectF box(0.5, (height() - 16) / 2.0 + 0.5, 15, 15);
        const QColor accent = theme::themeColor(QStringLiteral("--accent"));
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawRoundedRect(box, 3, 3);
            QPen tick(theme::onAccentColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(tick);
            painter.setBrush(Qt::NoBrush);
            const QPointF o = box.topLeft();
            // The three tick points are offsets from the box's top-left corner, so the tick moves
            // with the box when the widget is taller.
            painter.drawPolyline(QPolygonF({o + QPointF(3.5, 8), o + QPointF(6.5, 11), o + QPointF(11.5, 4.5)}));
        } else {
            painter.setPen(QPen(theme::themeColor(QStringLiteral("--text-secondary")), 1));
            painter.setBrush(theme::themeColor(QStringLiteral("--bg-secondary")));
            painter.drawRoundedRect(box, 3, 3);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // The text starts at x = 24, past the box. This is the same 24 that sizeHint adds.
        painter.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The width covers the 24-pixel text offset, the text's advance and 2 pixels spare. The
        // height is never below 18, so the box always fits; a 13-pixel font still gives 18.
        return {24 + metrics.horizontalAdvance(text()) + 2, std::max(18, metrics.height())};
    }
    // A press anywhere in the widget, the label text included, toggles the box.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// Each option's value is stored as item data. showOption and the change handlers read that data
// back, and the labels are only shown.
QComboBox *selectBox(const QList<std::pair<QVariant, QString>> &options, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setProperty("class", QStringLiteral("dashboard-input"));
    for (const auto &[value, label] : options)
        box->addItem(label, value);
    return box;
}

// The option whose value matches, or the first one.
void showOption(QComboBox *box, const QVariant &value)
{
    // findData gives -1 when nothing matches, including for a null QVariant. That case falls back
    // to the first option.
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// A field of a section: its label, 8 px above its control (or row of controls).
void addField(QVBoxLayout *section, QWidget *body, const QString &label, QWidget *control)
{
    section->addWidget(fieldLabel(label, body));
    section->addSpacing(8);
    section->addWidget(control);
}

void addField(QVBoxLayout *section, QWidget *body, const QString &label, QLayout *row)
{
    section->addWidget(fieldLabel(label, body));
    section->addSpacing(8);
    section->addLayout(row);
}

} // namespace

// The controls are filled before their signals are connected, so the initial values write nothing
// to the store. After that the subscription reruns showSettings whenever globalSettings changes.
SettingsDialog::SettingsDialog(store::AppStore &store, QWidget *parent)
    : QWidget(parent), m_store(store), m_keyboard(new theme::ModalLayer(this))
{
    setObjectName(QStringLiteral("settingsOverlay"));
    setProperty("class", QStringLiteral("modal-overlay"));
    setAttribute(Qt::WA_StyledBackground);

    auto *center = new QVBoxLayout(this);
    center->setAlignment(Qt::AlignCenter);
    center->addWidget(buildBox());

    showSettings(store.state().globalSettings);
    connectControls();
    store.subscribe(this, [](const store::AppState &state) { return state.globalSettings; },
                    [this](const core::Value &settings) { showSettings(settings); });

    // Without a parent nothing resizes the overlay, because the only resize handling is the filter
    // on the parent.
    if (parent)
        parent->installEventFilter(this);
}

// The dialog's box, 500 px wide with its shadow: the header over the two sections.
QWidget *SettingsDialog::buildBox()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("settingsBox"));
    box->setProperty("class", QStringLiteral("modal-content"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedWidth(500);
    theme::addDropShadow(box, 10, 25, 26);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);

    boxLayout->addWidget(buildHeader(box));

    auto *body = new QWidget(box);
    body->setProperty("class", QStringLiteral("modal-body"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 24, 24, 24);
    bodyLayout->setSpacing(0);
    boxLayout->addWidget(body);
    bodyLayout->addLayout(buildGlobalSection(body));
    bodyLayout->addSpacing(24);
    bodyLayout->addLayout(buildProjectSection(body));
    return box;
}

// The heading and the close button.
QWidget *SettingsDialog::buildHeader(QWidget *box)
{
    auto *header = new QWidget(box);
    header->setProperty("class", QStringLiteral("modal-header"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 20, 24, 20);
    auto *heading = new QLabel(QStringLiteral("ReelQuill Settings"), header);
    heading->setProperty("class", QStringLiteral("modal-title"));
    headerRow->addWidget(heading);
    headerRow->addStretch(1);
    auto *close = new theme::IconButton(QStringLiteral("x"), 18,
            theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), QStringLiteral("--text-primary")), header);
    close->setObjectName(QStringLiteral("settingsCloseButton"));
    close->setProperty("class", QStringLiteral("icon-button"));
    // The close button only sets settingsOpen in the store. Hiding the dialog is left to whatever
    // watches that state.
    connect(close, &QPushButton::clicked, this, [this] { m_store.setSettingsOpen(false); });
    headerRow->addWidget(close);
    return header;
}

// The global preferences.
QVBoxLayout *SettingsDialog::buildGlobalSection(QWidget *body)
{
    auto *global = new QVBoxLayout;
    global->setSpacing(0);
    global->addWidget(sectionHeading(QStringLiteral("Global Preferences"), body));
    global->addSpacing(16);
    // The item data are the stored autoSave numbers: 0 for Off, otherwise the minute count its
    // label names.
    m_autoSave = selectBox({{0, QStringLiteral("Off")},
                            {1, QStringLiteral("Every 1 Minute")},
                            {5, QStringLiteral("Every 5 Minutes")},
                            {10, QStringLiteral("Every 10 Minutes")}},
                           body);
    m_autoSave->setObjectName(QStringLiteral("autoSaveSelect"));
    addField(global, body, QStringLiteral("Auto-Save Interval"), m_autoSave);
    global->addSpacing(16);
    m_theme = selectBox({{QStringLiteral("light"), QStringLiteral("Light Mode")}, {QStringLiteral("dark"), QStringLiteral("Dark Mode")}},
                        body);
    m_theme->setObjectName(QStringLiteral("themeSelect"));
    addField(global, body, QStringLiteral("Theme"), m_theme);
    global->addSpacing(16);
    auto *fontRow = new QHBoxLayout;
    fontRow->setSpacing(12);
    m_fontSize = new QSlider(Qt::Horizontal, body);
    m_fontSize->setObjectName(QStringLiteral("fontSizeSlider"));
    // The single and page steps are both 1, so each key press or trough click moves the size by
    // one pixel within 12 to 24.
    m_fontSize->setRange(12, 24);
    m_fontSize->setSingleStep(1);
    m_fontSize->setPageStep(1);
    m_fontSize->setCursor(Qt::PointingHandCursor);
    m_fontSizeText = new QLabel(body);
    m_fontSizeText->setObjectName(QStringLiteral("fontSizeText"));
    m_fontSizeText->setMinimumWidth(32);
    m_fontSizeText->setAlignment(Qt::AlignCenter);
    fontRow->addWidget(m_fontSize, 1);
    fontRow->addWidget(m_fontSizeText);
    addField(global, body, QStringLiteral("Editor Font Size"), fontRow);
    global->addSpacing(16);
    m_spellcheck = new AccentCheckBox(QStringLiteral("Enable Browser Spellcheck"), body);
    m_spellcheck->setObjectName(QStringLiteral("spellcheckBox"));
    m_spellcheck->setCursor(Qt::PointingHandCursor);
    addField(global, body, QStringLiteral("Spellcheck"), m_spellcheck);
    return global;
}

// The settings that act on the open project.
QVBoxLayout *SettingsDialog::buildProjectSection(QWidget *body)
{
    auto *project = new QVBoxLayout;
    project->setSpacing(0);
    project->addWidget(sectionHeading(QStringLiteral("Project Specific"), body));
    project->addSpacing(16);
    // Each value is the symbol string itself, and that string is what gets stored under
    // "currency".
    m_currency = selectBox({{QStringLiteral("$"), QStringLiteral("$ (USD/CAD/AUD)")},
                            {QStringLiteral("\u20AC"), QStringLiteral("\u20AC (EUR)")},
                            {QStringLiteral("\u00A3"), QStringLiteral("\u00A3 (GBP)")},
                            {QStringLiteral("\u00A5"), QStringLiteral("\u00A5 (JPY/CNY)")},
                            {QStringLiteral("\u20B9"), QStringLiteral("\u20B9 (INR)")},
                            {QStringLiteral("Fr"), QStringLiteral("Fr (CHF)")},
                            {QStringLiteral("kr"), QStringLiteral("kr (SEK/NOK)")},
                            {QStringLiteral("\u20BD"), QStringLiteral("\u20BD (RUB)")},
                            {QStringLiteral("R$"), QStringLiteral("R$ (BRL)")},
                            {QStringLiteral("\u20A9"), QStringLiteral("\u20A9 (KRW)")}},
                           body);
    m_currency->setObjectName(QStringLiteral("currencySelect"));
    m_currency->setFixedWidth(200);
    addField(project, body, QStringLiteral("Budget Currency Symbol"), m_currency);
    return project;
}

void SettingsDialog::connectControls()
{
    // Only a choice that differs from what a drop-down shows is a change.
    connect(m_autoSave, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            storeSetting("autoSave", core::Value(m_autoSave->itemData(index).toInt()));
    });
    connect(m_theme, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_showing || index < 0)
            return;
        const QString theme = m_theme->itemData(index).toString();
        // The theme is applied only when the store accepted it. On refusal, storeSetting has
        // already put the drop-down back.
        if (storeSetting("theme", core::Value(theme)))
            applyTheme(theme);
    });
    connect(m_fontSize, &QSlider::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        // The label follows the slider immediately while it is dragged.
        m_fontSizeText->setText(QString::number(value) + QStringLiteral("px"));
        storeSetting("fontSize", core::Value(value));
    });
    connect(m_spellcheck, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!m_showing)
            storeSetting("spellcheck", core::Value(ticked));
    });
    connect(m_currency, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            storeSetting("currency", core::Value(m_currency->itemData(index).toString()));
    });
}

bool SettingsDialog::storeSetting(const char *field, const core::Value &value)
{
    try {
        // Each call passes a one-field object, for example {"fontSize": 18}.
        m_store.setGlobalSettings(core::Value::object({{field, value}}));
        return true;
    } catch (const std::exception &) {
        // The stored value stays; the controls go back to it.
        showSettings(m_store.state().globalSettings);
        return false;
    }
}

void SettingsDialog::showSettings(const core::Value &settings)
{
    // m_showing stays true for the whole body, so every signal raised by the setters below is
    // ignored by connectControls.
    m_showing = true;
    // A missing or non-number value becomes a null QVariant, which matches nothing, so Off is
    // shown.
    showOption(m_autoSave, settings["autoSave"].isNumber() ? QVariant(int(settings["autoSave"].toNumber())) : QVariant());
    // A fractional value could truncate onto a real option: 1.5 becomes 1, which would show "Every
    // 1 Minute". This forces Off instead.
    if (settings["autoSave"].isNumber() && settings["autoSave"].toNumber() != double(int(settings["autoSave"].toNumber())))
        m_autoSave->setCurrentIndex(0);
    // A missing or non-string theme shows the first option, Light Mode.
    showOption(m_theme, settings["theme"].isString() ? QVariant(settings["theme"].toQString()) : QVariant());
    const core::Value &size = settings["fontSize"];
    // A missing or non-number size shows 16.
    const int shownSize = size.isNumber() ? int(size.toNumber()) : 16;
    if (m_fontSize->value() != shownSize)
        m_fontSize->setValue(shownSize);
    // The label shows the stored number even when the slider clamps it. A stored 30 puts the
    // slider at 24 but the text reads "30px".
    m_fontSizeText->setText(QString::number(size.isNumber() ? int(size.toNumber()) : shownSize) + QStringLiteral("px"));
    const core::Value &spellcheck = settings["spellcheck"];
    // The box is ticked unless the stored value is exactly the boolean false, so a missing or
    // non-bool value counts as on.
    m_spellcheck->setChecked(!(spellcheck.isBool() && !spellcheck.toBool()));
    const QString currency = settings["currency"].toQString();
    // A missing or empty currency shows the INR option. A symbol not in the list shows the first
    // option, "$".
    showOption(m_currency, currency.isEmpty() ? QStringLiteral("\u20B9") : currency);
    m_showing = false;
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay is kept covering the parent's whole area each time the parent resizes.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SettingsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::shadeColor(153));
}

// Accepting the press keeps it from reaching the widgets beneath the overlay.
void SettingsDialog::mousePressEvent(QMouseEvent *event)
{
    // A press on the overlay around the box does nothing.
    event->accept();
}

// Keys the controls do not use are accepted here, so they do not reach the window behind.
void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // No key closes the dialog.
    event->accept();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys go to the dialog's controls from the moment it shows, starting at the first field.
    if (!event->spontaneous())
        m_keyboard->takeFocus(m_autoSave);
}

bool SettingsDialog::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go through ModalLayer::moveFocus instead of Qt's default focus chain.
    return theme::ModalLayer::moveFocus(this, next);
}

} // namespace rq::shell
