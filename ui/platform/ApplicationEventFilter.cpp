#include "ui/platform/ApplicationEventFilter.h"

#include <QCoreApplication>
#include <QObject>

namespace rq::platform {

void installApplicationEventFilter(QObject *filter, std::initializer_list<const QObject *> reliedOn)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    application->installEventFilter(filter);
    for (const QObject *object : reliedOn) {
        // The filter is the connection's context: once it is gone itself there is nothing to remove.
        QObject::connect(object, &QObject::destroyed, filter, [filter] {
            if (QCoreApplication *app = QCoreApplication::instance())
                app->removeEventFilter(filter);
        });
    }
}

} // namespace rq::platform
