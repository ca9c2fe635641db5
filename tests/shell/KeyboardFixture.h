#pragma once

#include "ShellFixture.h"
#include "tests/support/CurrentView.h"

#include "tests/support/FakeHost.h"
#include "ui/core/Json.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/project/ProjectLifecycle.h"
#include "ui/shell/App.h"
#include "ui/store/AppStore.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rq::testing {

// A control as the tests name it: its object name, and a button's text after it.
inline QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("<none>");
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().trimmed().isEmpty())
        name += QLatin1Char(':') + button->text().trimmed();
    return name;
}

inline bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// The whole window, active, driven by keys as the window system hands them over.
class KeyboardTest : public ShellFixture
{
public:
    void build()
    {
        showWindow();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }

    // Switches views as the side bar does and waits until the new view is on the screen.
    void showView(const QString &view)
    {
        store->setCurrentView(view);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(FakeHost::waitUntil([&] {
            QWidget *shown = rq::testing::currentView(app.get());
            return shown && shown->isVisible();
        }));
    }

    // A new project's script view with the caret in the editor.
    editor::ScriptEditor *openScript()
    {
        app->lifecycle().startNewProject();
        showView(QStringLiteral("script"));
        auto *editor = app->findChild<editor::ScriptEditor *>();
        if (editor) {
            editor->setFocus();
            FakeHost::waitUntil([&] { return editor->hasFocus(); });
        }
        return editor;
    }

    std::string script() const { return core::writeJson(store->state().projectData["scriptContent"]); }

    // A key as the window gets it from the system.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(app->windowHandle(), key, modifiers);
    }

    // The controls the focus goes to, Tab after Tab (or Shift+Tab), from where it is.
    QStringList tabThrough(int presses, bool backwards = false)
    {
        QStringList order;
        for (int i = 0; i < presses; ++i) {
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            order << nameOf(QApplication::focusWidget());
        }
        return order;
    }

    // The focus ring is shown around exactly this control (2 px out, or 4 px around an accent fill).
    bool ringAround(const QWidget *control) const
    {
        for (const QWidget *ring : app->window()->findChildren<QWidget *>(QStringLiteral("focusMark"))) {
            if (!ring->isVisible() || !ring->parentWidget()->isAncestorOf(control))
                continue;
            const QRect onRingParent(control->mapTo(ring->parentWidget(), QPoint(0, 0)), control->size());
            const QRect shown = onRingParent.intersected(ring->parentWidget()->rect());
            if (ring->geometry().contains(shown) && !ring->geometry().adjusted(5, 5, -5, -5).contains(shown))
                return true;
        }
        return false;
    }
    bool anyRingShown() const
    {
        for (const QWidget *ring : app->window()->findChildren<QWidget *>(QStringLiteral("focusMark")))
            if (ring->isVisible())
                return true;
        return false;
    }

    // Whether the control (or a part of it) shows inside every scrolling area around it: all of it,
    // or as much as the area has room for.
    static bool isInSight(const QWidget *control, const QRect &part = QRect())
    {
        const QRect shown = part.isNull() ? control->rect() : part;
        for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
            const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
            if (!area || !area->viewport()->isAncestorOf(control))
                continue;
            const QRect room = area->viewport()->rect();
            const QRect seen = QRect(control->mapTo(area->viewport(), shown.topLeft()), shown.size()).intersected(room);
            if (seen.width() < std::min(shown.width(), room.width()) || seen.height() < std::min(shown.height(), room.height()))
                return false;
        }
        return true;
    }

    template<typename T>
    T *find(const QString &name) const
    {
        return app->findChild<T *>(name);
    }
};

inline const QStringList titlebarStops = {QStringLiteral("minimizeButton"), QStringLiteral("maximizeButton"),
                                          QStringLiteral("closeButton")};

// The stops of the title bar, the side bar and the toolbar's first two buttons, in order.
inline QStringList workspaceStops()
{
    QStringList stops = titlebarStops;
    stops << QStringLiteral("closeProjectButton:Close Project");
    for (const char *entry : {"dashboard:Dashboard", "script:Script", "characters:Characters", "locations:Locations",
                              "props:Props", "moodboard:Mood Board", "checklists:Checklists", "budget:Budget",
                              "timeline:Timeline", "documents:Documents"})
        stops << QStringLiteral("nav_") + QString::fromLatin1(entry);
    stops << QStringLiteral("openProjectButton") << QStringLiteral("saveProjectButton");
    return stops;
}

} // namespace rq::testing
