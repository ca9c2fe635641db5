#pragma once

#include "tests/support/EventLoopIdle.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TestFiles.h"
#include "ui/core/Value.h"
#include "ui/store/AppStore.h"
#include "ui/views/ListPane.h"

#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace rq::testing {

inline std::unique_ptr<store::AppStore> makeStore(const core::Value &project)
{
    return std::make_unique<store::AppStore>(project, core::Value::emptyObject(), [](const core::Value &) {});
}

// The rows of the list pane in `view`.
inline QListView *rowsOf(const QWidget *view)
{
    return view->findChild<QListView *>(QStringLiteral("listPaneRows"));
}

// A row's title (Qt::AccessibleTextRole) or second line (Qt::AccessibleDescriptionRole), as a screen
// reader reads it.
inline QString rowText(const QWidget *view, int index, Qt::ItemDataRole role)
{
    QListView *rows = rowsOf(view);
    return rows->model()->index(index, 0).data(role).toString();
}

// Clicks a row of the list pane in `view` where a person would.
inline void clickRow(const QWidget *view, int index)
{
    QListView *rows = rowsOf(view);
    rows->scrollTo(rows->model()->index(index, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(index, 0)).center());
}

// A real picture file of the given size in `dir`.
inline QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, name.endsWith(QLatin1String(".png")) ? "PNG" : "JPG");
    return writeFile(dir, name, bytes);
}

} // namespace rq::testing

namespace rq::testing {

// The parts of a list view a person sees, found by their names.
inline views::ListPane *paneOf(const QWidget *view)
{
    return view->findChild<views::ListPane *>(QStringLiteral("listPane"));
}

template<class T = QWidget>
T *partOf(const QWidget *view, const char *objectName)
{
    return view->findChild<T *>(QString::fromLatin1(objectName));
}

// The editor of a form field, by its label, as a screen reader names it.
template<class T = QWidget>
T *fieldLabelled(const QWidget *view, const QString &label)
{
    for (T *field : view->findChildren<T *>()) {
        if (field->accessibleName() == label)
            return field;
    }
    return nullptr;
}

// True while row `index` of the list pane in `view` is painted as the selected one, in the accent.
inline bool rowLooksSelected(const QWidget *view, int index, const QColor &accent)
{
    QListView *rows = rowsOf(view);
    const QRect place = rows->visualRect(rows->model()->index(index, 0));
    return rows->viewport()->grab(place).toImage().pixelColor(place.width() - 4, place.height() / 2) == accent;
}

// True while the detail side shows a record's form rather than the prompt.
inline bool showsRecord(const QWidget *view)
{
    const QWidget *form = view->findChild<QWidget *>(QStringLiteral("recordForm"));
    return form && form->isVisibleTo(view);
}

} // namespace rq::testing
