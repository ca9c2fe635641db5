/*
 * Keeps a per-thread list of the views being built. When a guarded build throws, it logs the error
 * with those view names, innermost first, and swaps the nearest enclosing ErrorBoundary's content
 * for an error page. BuildScope adds its name on construction and removes it on destruction. A
 * scope destroyed by a throw from inside it snapshots the list, and only the first such scope does
 * so. reportFailure takes and clears that snapshot. showError builds the page once per boundary
 * and deletes the failed child later.
 */
#include "ui/shell/ErrorBoundary.h"

#include "ui/platform/PageServices.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::shell {

namespace {

// Names of the scopes open on this thread, outermost first.
thread_local QStringList t_buildStack;
// The stack as it was when the latest failure left its innermost scope.
thread_local QStringList t_failedStack;

// Gives what() for a std::exception and a fixed phrase for any other thrown value.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

// Counts the exceptions already in flight, so the destructor can tell a throw from inside this
// scope from one that was propagating before it opened.
BuildScope::BuildScope(const char *viewName) : m_uncaught(std::uncaught_exceptions())
{
    // An outermost scope starts a new build, so a snapshot left by an earlier failure is dropped.
    if (t_buildStack.isEmpty())
        t_failedStack.clear();
    t_buildStack.append(QString::fromLatin1(viewName));
}

BuildScope::~BuildScope()
{
    // The innermost failing scope copies the list while its own name is still on it; outer scopes
    // find the snapshot filled and keep it. For example, a throw in Toolbar under Root gives
    // [Root, Toolbar].
    if (std::uncaught_exceptions() > m_uncaught && t_failedStack.isEmpty())
        t_failedStack = t_buildStack;
    t_buildStack.removeLast();
}

ErrorBoundary::ErrorBoundary(QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("errorBoundary"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ErrorBoundary::setChild(QWidget *child)
{
    m_child = child;
    m_layout->addWidget(child);
    m_layout->setCurrentWidget(child);
}

void ErrorBoundary::reportFailure(QWidget *inside, const std::exception_ptr &error)
{
    const QString text = describe(error);
    QStringList stack = t_failedStack;
    t_failedStack.clear();
    QString componentStack;
    // Walked backwards so the innermost view comes first, e.g. "\n    in Toolbar\n    in Root".
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        componentStack += QStringLiteral("\n    in ") + *it;
    platform::logError(QStringLiteral("Uncaught error: ") + text + componentStack);

    // Starts at `inside` itself, so a boundary passed directly shows its own failure; with no
    // boundary among the ancestors the error is only logged.
    for (QWidget *w = inside; w; w = w->parentWidget()) {
        if (auto *boundary = qobject_cast<ErrorBoundary *>(w)) {
            boundary->showError(text, componentStack);
            return;
        }
    }
}

void ErrorBoundary::showError(const QString &error, const QString &componentStack)
{
    // A later failure keeps the first page.
    if (m_hasError)
        return;
    m_hasError = true;

    auto *page = new QScrollArea(this);
    page->setObjectName(QStringLiteral("errorPage"));
    page->setProperty("class", QStringLiteral("error-page"));
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(page);
    content->setProperty("class", QStringLiteral("error-page"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setObjectName(QStringLiteral("errorContent")); // red on white, whatever the theme
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Something went wrong."), content);
    heading->setObjectName(QStringLiteral("errorHeading"));
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto *summary = new QToolButton(content);
    summary->setObjectName(QStringLiteral("errorDetailsToggle"));
    summary->setText(QStringLiteral("Details"));
    summary->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    summary->setArrowType(Qt::RightArrow);
    summary->setCheckable(true);
    summary->setAutoRaise(true);
    layout->addWidget(summary, 0, Qt::AlignLeft);

    auto *details = new QPlainTextEdit(content);
    details->setObjectName(QStringLiteral("errorDetails"));
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    details->setPlainText(error + QStringLiteral("\n") + componentStack);
    details->setVisible(false);
    layout->addWidget(details, 1);
    layout->addStretch(1);
    connect(summary, &QToolButton::toggled, details, [summary, details](bool open) {
        details->setVisible(open);
        summary->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    page->setWidget(content);

    m_layout->addWidget(page);
    m_layout->setCurrentWidget(page);
    if (m_child) {
        // The failed interface goes, but not from inside its own call stack.
        QWidget *failed = m_child;
        m_child = nullptr;
        failed->hide();
        // Deletion waits for the event loop, and the timer's context is the widget, so the call is
        // dropped if the widget is destroyed first.
        QTimer::singleShot(0, failed, [failed] { failed->deleteLater(); });
    }
}

} // namespace rq::shell
