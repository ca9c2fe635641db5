#pragma once

#include <initializer_list>

class QObject;

namespace rq::platform {

// Lets `filter` see the events of the whole application for as long as it and every object its
// filter relies on live. The filter comes off the application as soon as one of them is destroyed, so
// it never runs against an object that is gone, whichever of them goes first.
void installApplicationEventFilter(QObject *filter, std::initializer_list<const QObject *> reliedOn);

} // namespace rq::platform
