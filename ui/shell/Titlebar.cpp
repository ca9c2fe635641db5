/*
 * Builds the window's own title bar: a title block holding the logo pixmap and the product word, a
 * stretch, and a row of three window buttons made from one table of specs. A click on a button
 * calls a Titlebar handler, which passes a platform window operation to runWindowOperation. That
 * coroutine awaits the operation and turns a HostError or another std::exception into an alert.
 * paintEvent draws the widget through the style, so the style sheet's background and border for
 * the bar are painted.
 */
#include "ui/shell/Titlebar.h"

#include "ui/platform/HostError.h"
#include "ui/platform/HostOperations.h"
#include "ui/platform/PageServices.h"
#include "ui/shell/Logo.h"
#include "ui/theme/IconButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

#include <exception>
#include <functional>

namespace rq::shell {

namespace {

// Runs one window operation and shows its failure after the given prefix.
QCoro::Task<> runWindowOperation(std::function<QCoro::Task<>()> operation, QString failurePrefix)
{
    // A null string means no failure was caught, so the alert below shows only after one of the
    // catch blocks has run.
    QString failure;
    try {
        // The operation is called inside the try, so a throw while starting it and a throw while
        // awaiting it both reach the handlers below.
        co_await operation();
    } catch (const platform::HostError &e) {
        // HostError is tried first, so its own message is shown; any other standard exception
        // shows its what() text.
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The alert reads as the prefix followed by the message, for example "minimize error: "
    // followed by the host's text.
    if (!failure.isNull())
        platform::showAlert(failurePrefix + failure);
}

} // namespace

Titlebar::Titlebar(QWidget *parent) : QWidget(parent)
{
    // The object name and the "class" property are what the application's style sheet selects the
    // bar by.
    setObjectName(QStringLiteral("titlebar"));
    setProperty("class", QStringLiteral("titlebar"));
    setProperty("dragRegion", true);
    setFixedHeight(32);
    // The bar must draw the background its style sheet gives it; paintEvent below does the
    // drawing.
    setAttribute(Qt::WA_StyledBackground);

    // The bar's 32 px include its 1 px bottom border: what it holds stands above the border.
    auto *row = new QHBoxLayout(this);
    // 32 px less the 1 px bottom margin leaves 31 px for the row, which is the fixed height each
    // window button gets further down.
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlebarTitle"));
    title->setProperty("class", QStringLiteral("titlebar-title"));
    title->setProperty("dragRegion", true);
    // Presses on the title block fall through to the bar, which the host drags by.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(12, 0, 0, 0);
    titleRow->setSpacing(8);
    auto *logo = new QLabel(title);
    logo->setObjectName(QStringLiteral("titlebarLogo"));
    logo->setFixedSize(16, 16);
    logo->setPixmap(logoPixmap(16, 2, devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("Logo"));
    // A child widget gets its own mouse events even when its parent ignores them, so the logo is
    // made transparent on its own as well.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *word = new QLabel(QStringLiteral("ReelQuill"), title);
    word->setProperty("class", QStringLiteral("titlebar-word"));
    QFont wordFont = word->font();
    wordFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    word->setFont(wordFont);
    titleRow->addWidget(logo);
    titleRow->addWidget(word);
    row->addWidget(title);
    // The stretch takes all the spare width, which keeps the window buttons at the right edge.
    row->addStretch(1);

    auto *actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("titlebarActions"));
    actions->setProperty("class", QStringLiteral("titlebar-actions"));
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(0);

    // One row per window button. handler is the member function that a click calls, and close
    // picks the extra style class and the hover colour token that only the close button has.
    struct WindowButton
    {
        const char *name;
        const char *tooltip;
        const char *icon;
        int pixels;
        void (Titlebar::*handler)();
        bool close;
    };
    const WindowButton buttons[] = {
        {"minimizeButton", "Minimize", "minus", 16, &Titlebar::handleMinimize, false},
        {"maximizeButton", "Maximize", "square", 14, &Titlebar::handleToggleMaximize, false},
        {"closeButton", "Close", "x", 18, &Titlebar::handleCloseWindow, true},
    };
    for (const WindowButton &spec : buttons) {
        // Only the close button passes a second colour token; the other buttons pass an empty
        // string.
        auto *button = new theme::IconButton(QString::fromLatin1(spec.icon), spec.pixels,
                theme::IconButtonOptions::styled(QStringLiteral("--text-primary"),
                                                 spec.close ? QStringLiteral("--titlebar-close-text") : QString()),
                actions);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setProperty("class", spec.close ? QStringLiteral("titlebar-button close") : QStringLiteral("titlebar-button"));
        button->setToolTip(QString::fromLatin1(spec.tooltip));
        button->setCursor(Qt::ArrowCursor);
        button->setFixedSize(46, 31);
        // Connecting to a member function pointer makes each button call the handler its spec
        // names.
        connect(button, &QPushButton::clicked, this, spec.handler);
        actionRow->addWidget(button);
    }
    row->addWidget(actions);
}

void Titlebar::handleMinimize()
{
    // The lambda returns the platform call's task rather than starting it here, so the call begins
    // inside runWindowOperation's try block.
    runWindowOperation([] { return platform::minimizeWindow(); }, QStringLiteral("minimize error: "));
}

void Titlebar::handleToggleMaximize()
{
    runWindowOperation([] { return platform::toggleMaximizeWindow(); }, QStringLiteral("maximize error: "));
}

void Titlebar::handleCloseWindow()
{
    runWindowOperation([] { return platform::closeWindow(); }, QStringLiteral("close error: "));
}

// A plain QWidget subclass does not paint its style-sheet background by itself; drawing PE_Widget
// with an option taken from this widget makes the style paint it.
void Titlebar::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace rq::shell
