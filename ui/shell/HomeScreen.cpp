#include "ui/shell/HomeScreen.h"

#include "ui/platform/HostError.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/KeyValueStore.h"
#include "ui/platform/PageServices.h"
#include "ui/platform/ShownText.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/project/RecentProjects.h"
#include "ui/theme/DropShadow.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/shell/Logo.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FixedColors.h"
#include "ui/theme/IconButton.h"
#include "ui/theme/IconLabel.h"
#include "ui/theme/KeyboardActivation.h"
#include "ui/theme/PlainText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ThemeSignals.h"
#include "ui/theme/ThemeTable.h"
#include "ui/views/CentredColumn.h"

#include <QEnterEvent>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace rq::shell {

namespace {

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// A block that reacts to the pointer and to presses: the two cards and the recent rows. Tab reaches
// it, and Space or Enter press it as a click does.
class PressableBlock : public QWidget
{
public:
    PressableBlock(const QString &styleClass, std::function<void()> onPress, QWidget *parent)
        : QWidget(parent), m_onPress(std::move(onPress))
    {
        setProperty("class", styleClass);
        setProperty("hovered", false);
        setAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        theme::pressOnKeys(this, [this] {
            if (m_onPress)
                m_onPress();
        });
    }

    // The children clear their focus while they are destroyed, and the application reports that
    // change: nothing of the row may answer it by then.
    ~PressableBlock() override { disconnect(qApp, nullptr, this, nullptr); }

    std::function<void(bool)> onHover;
    bool isHovered() const { return property("hovered").toBool(); }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        setHovered(true);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        setHovered(false);
        QWidget::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPress)
            m_onPress();
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    // No paintEvent of its own: WA_StyledBackground already has the style sheet paint the
    // background and edge once, and a second pass would double every translucent fill.

private:
    void setHovered(bool hovered)
    {
        setProperty("hovered", hovered);
        repolish(this);
        if (onHover)
            onHover(hovered);
    }

    std::function<void()> m_onPress;
};

// An icon in a filled circle, as the cards show it.
class CircleIcon : public QWidget
{
public:
    CircleIcon(const QString &icon, const QString &iconColor, const QString &circleColor, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_iconColor(iconColor), m_circleColor(circleColor)
    {
        setFixedSize(56, 56);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(&theme::ThemeSignals::instance(), &theme::ThemeSignals::themeChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::themeColor(m_circleColor));
        painter.drawEllipse(rect());
        const QPixmap icon = theme::iconPixmap(m_icon, 28, theme::themeColor(m_iconColor), devicePixelRatioF());
        painter.drawPixmap(14, 14, icon);
    }

private:
    QString m_icon;
    QString m_iconColor;
    QString m_circleColor;
};

QLabel *styledLabel(const QString &text, const QString &styleClass, QWidget *parent)
{
    QLabel *label = theme::plainLabel(text, parent);
    label->setProperty("class", styleClass);
    return label;
}

theme::ElidedLabel *recentRowLabel(const QString &text, const QString &styleClass, QWidget *parent)
{
    auto *label = new theme::ElidedLabel(parent);
    label->setProperty("class", styleClass);
    label->showText(text);
    return label;
}

// What a home card shows and does.
struct Card
{
    const char *name;
    const char *styleClass;
    const char *icon;
    const char *iconColor;
    const char *circleColor;
    const char *heading;
    const char *text;
    std::function<void()> press;
};

// A card: its icon in a circle over its heading and line, the whole card pressable.
PressableBlock *buildCard(const Card &spec, QWidget *parent)
{
    auto *card = new PressableBlock(QString::fromLatin1(spec.styleClass), spec.press, parent);
    card->setObjectName(QString::fromLatin1(spec.name));
    card->setProperty("focusRingRadius", 18);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(32, 32, 32, 32);
    cardLayout->setSpacing(16);
    QString circle = QString::fromLatin1(spec.circleColor);
    if (circle.startsWith(QLatin1String("rgba")))
        circle = QStringLiteral("#1AFFFFFF");
    cardLayout->addWidget(new CircleIcon(QString::fromLatin1(spec.icon), QString::fromLatin1(spec.iconColor), circle, card),
                          0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *heading = styledLabel(QString::fromLatin1(spec.heading), QStringLiteral("card-heading"), card);
    heading->setAlignment(Qt::AlignHCenter);
    auto *line = styledLabel(QString::fromLatin1(spec.text), QStringLiteral("card-text"), card);
    line->setAlignment(Qt::AlignHCenter);
    texts->addWidget(heading);
    texts->addWidget(line);
    cardLayout->addLayout(texts);
    for (QLabel *label : {heading, line})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

} // namespace

HomeScreen::HomeScreen(store::AppStore &store, project::ProjectLifecycle &lifecycle, QWidget *parent)
    : QWidget(parent), m_store(store), m_lifecycle(lifecycle)
{
    setObjectName(QStringLiteral("homeScreen"));
    setProperty("class", QStringLiteral("home-screen"));
    setAttribute(Qt::WA_StyledBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the screen's controls, not to the area
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    // Built where the scroll area shows it, so handing it over does not move (and restyle) it.
    auto *page = new QWidget(scroll->viewport());
    page->setProperty("class", QStringLiteral("home-screen"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The column is at most 900 px wide with its 40 px side spacing inside that width.
    auto *content = new QWidget(page);
    content->setObjectName(QStringLiteral("homeColumn"));
    new views::CentredColumnLayout(content, 900, page);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(40, 60, 40, 60);
    column->setSpacing(0);

    column->addLayout(buildHeader(content));
    column->addSpacing(60);
    column->addLayout(buildCards(content));
    column->addSpacing(60);
    buildRecentList(column, content);
    column->addStretch(1);

    scroll->setWidget(page);

    m_recentProjects = project::loadRecentProjects(platform::keyValueStore());
    showRecentProjects();
}

// The header: the logo and the name at the left, the settings at the right.
QHBoxLayout *HomeScreen::buildHeader(QWidget *content)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    auto *logo = new QLabel(content);
    logo->setObjectName(QStringLiteral("homeLogo"));
    logo->setFixedSize(48, 48);
    logo->setPixmap(logoPixmap(48, 12, devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("ReelQuill Logo"));
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    theme::addDropShadow(logo, 4, 6, 13);
    header->addWidget(logo);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    auto *title = styledLabel(QStringLiteral("ReelQuill"), QStringLiteral("home-title"), content);
    names->addWidget(title);
    names->addWidget(styledLabel(QStringLiteral("by Quorvex DEV"), QStringLiteral("home-byline"), content));
    header->addLayout(names);
    header->addStretch(1);
    auto *settings = new theme::IconButton(QStringLiteral("settings"), 20,
            theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), QStringLiteral("--text-primary")), content);
    settings->setObjectName(QStringLiteral("globalSettingsButton"));
    settings->setProperty("class", QStringLiteral("icon-button"));
    settings->setToolTip(QStringLiteral("Global Settings"));
    connect(settings, &QPushButton::clicked, this, [this] { m_store.setSettingsOpen(true); });
    header->addWidget(settings);
    return header;
}

// The two cards, New Project and Open Project.
QGridLayout *HomeScreen::buildCards(QWidget *content)
{
    auto *cards = new QGridLayout;
    cards->setHorizontalSpacing(24);
    const Card cardSpecs[] = {
        {"newProjectCard", "stat-card new-card", "plus", "#FFFFFF", "--accent", "New Project",
         "Start a blank screenplay workspace", [this] { m_lifecycle.startNewProject(); }},
        {"openProjectCard", "stat-card", "folder-open", "--text-primary", "rgba(255,255,255,0.1)", "Open Project",
         "Load an existing .reelquill file", [this] { chooseProjectToOpen(); }},
    };
    int cardColumn = 0;
    for (const Card &spec : cardSpecs)
        cards->addWidget(buildCard(spec, content), 0, cardColumn++);
    cards->setColumnStretch(0, 1);
    cards->setColumnStretch(1, 1);
    return cards;
}

// The heading of the recent list, and the list itself.
void HomeScreen::buildRecentList(QVBoxLayout *column, QWidget *content)
{
    auto *recentHeading = new QHBoxLayout;
    recentHeading->setSpacing(8);
    recentHeading->addWidget(new theme::IconLabel(QStringLiteral("clock"), 20, QStringLiteral("--text-primary"), content));
    recentHeading->addWidget(styledLabel(QStringLiteral(" Recent Projects"), QStringLiteral("recent-heading"), content));
    recentHeading->addStretch(1);
    column->addLayout(recentHeading);
    column->addSpacing(24);
    m_recentList = new QVBoxLayout;
    m_recentList->setSpacing(12);
    column->addLayout(m_recentList);
}

void HomeScreen::showRecentProjects()
{
    while (QLayoutItem *item = m_recentList->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    QWidget *content = m_recentList->parentWidget();
    if (m_recentProjects.items().empty()) {
        auto *empty = styledLabel(QStringLiteral("No recent projects found. Create or open one to get started!"),
                                  QStringLiteral("recent-empty"), content);
        empty->setObjectName(QStringLiteral("recentEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setAttribute(Qt::WA_StyledBackground);
        m_recentList->addWidget(empty);
        return;
    }
    for (const core::Value &entry : m_recentProjects.items()) {
        const QString path = entry["path"].toQString();
        auto *row = new PressableBlock(QStringLiteral("timeline-row"), [path] { project::ProjectLifecycle::requestOpenProject(path); },
                                       content);
        row->setObjectName(QStringLiteral("recentRow"));
        row->setProperty("focusRingRadius", 14);
        row->setProperty("path", path);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(20, 16, 20, 16);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        // A row shows what fits of its title and path; the stored texts may be of any length.
        auto *title = recentRowLabel(platform::utf8TextToShow(entry["title"].toStdString()), QStringLiteral("recent-title"), row);
        auto *shownPath = recentRowLabel(path, QStringLiteral("recent-path"), row);
        for (QLabel *label : {title, shownPath}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        rowLayout->addLayout(texts, 1);
        auto *remove = new theme::IconButton(QStringLiteral("x"), 18,
                theme::IconButtonOptions::styled(QStringLiteral("--text-secondary"), theme::dangerColor().name()), row);
        remove->setObjectName(QStringLiteral("removeRecentButton"));
        remove->setProperty("class", QStringLiteral("timeline-delete-btn icon-button"));
        remove->setToolTip(QStringLiteral("Remove from recent projects"));
        // Shown while the pointer is over the row or the focus is on the row or on the button, and
        // fully transparent otherwise: it stays a Tab stop both ways round.
        auto showRemove = [row, remove, wasShown = std::make_shared<std::optional<bool>>()] {
            const bool shown = row->isHovered() || row->hasFocus() || remove->hasFocus();
            if (*wasShown == shown)
                return; // every focus change in the window comes here; most leave the row alone
            *wasShown = shown;
            remove->setIconColors(shown ? QStringLiteral("--text-secondary") : QStringLiteral("transparent"),
                                  shown ? theme::dangerColor().name() : QStringLiteral("transparent"));
        };
        showRemove();
        row->onHover = [showRemove](bool) { showRemove(); };
        connect(qApp, &QApplication::focusChanged, row, showRemove);
        connect(remove, &QPushButton::clicked, this, [this, path] { removeRecent(path); });
        rowLayout->addWidget(remove);
        m_recentList->addWidget(row);
        row->show(); // at once, so that the focus can be given to it

    }
}

QList<QWidget *> HomeScreen::recentRows() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < m_recentList->count(); ++i) {
        if (QWidget *row = m_recentList->itemAt(i)->widget(); row && row->objectName() == QLatin1String("recentRow"))
            rows.append(row);
    }
    return rows;
}

void HomeScreen::removeRecent(const QString &path)
{
    // Where the focus stood in the row that goes: the row itself or its remove button.
    int focusedRow = -1;
    bool onRemoveButton = false;
    const QList<QWidget *> before = recentRows();
    QWidget *focus = QApplication::focusWidget();
    for (qsizetype i = 0; focus && i < before.size(); ++i) {
        if (before[i]->property("path").toString() == path && (focus == before[i] || before[i]->isAncestorOf(focus))) {
            focusedRow = int(i);
            onRemoveButton = focus != before[i];
        }
    }

    m_recentProjects = project::removeRecentProject(platform::keyValueStore(), m_recentProjects, path);
    showRecentProjects();
    if (focusedRow < 0)
        return;

    // The same control of the next row takes the focus, or of the one before when the last row
    // went; with no row left, the card that opens a project.
    const QList<QWidget *> rows = recentRows();
    QWidget *next = nullptr;
    if (rows.isEmpty()) {
        next = findChild<QWidget *>(QStringLiteral("openProjectCard"));
    } else {
        QWidget *row = rows[std::min<qsizetype>(focusedRow, rows.size() - 1)];
        next = onRemoveButton ? row->findChild<QWidget *>(QStringLiteral("removeRecentButton")) : row;
    }
    if (next)
        next->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> HomeScreen::chooseProjectToOpen()
{
    try {
        platform::OpenDialogOptions options;
        options.filters = {project::projectFileFilter()};
        const QStringList picked = co_await platform::showOpenDialog(options);
        if (!picked.isEmpty())
            project::ProjectLifecycle::requestOpenProject(picked.first());
    } catch (const platform::HostError &e) {
        platform::logError(e.message());
    } catch (const std::exception &e) {
        platform::logError(QString::fromUtf8(e.what()));
    }
}

} // namespace rq::shell
