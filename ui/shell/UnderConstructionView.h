#pragma once

#include <QWidget>

namespace rq::shell {

// The placeholder of a view that does not exist yet: its identifier and a line saying so.
class UnderConstructionView : public QWidget
{
    Q_OBJECT

public:
    explicit UnderConstructionView(const QString &viewId, QWidget *parent = nullptr);
};

} // namespace rq::shell
