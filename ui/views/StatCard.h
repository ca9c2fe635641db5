#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;

namespace rq::views {

// One clickable count of the dashboard: an icon tile beside the value and its label.
class StatCard : public QFrame
{
    Q_OBJECT

public:
    StatCard(const QString &icon, const QString &label, double value, std::function<void()> onClick,
             QWidget *parent = nullptr);

    void setValue(double value);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    QLabel *m_iconTile;
    QLabel *m_value;
    QLabel *m_label;
    std::function<void()> m_onClick;
};

} // namespace rq::views
