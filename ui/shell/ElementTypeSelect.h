#pragma once

#include <QComboBox>

namespace rq::shell {

class RootViewState;

inline const QString changeFormatEvent = QStringLiteral("reelquill-change-format");

// The drop-down of the seven element types. It always shows the root's current element type
// (the first entry for any other kind) and never changes it: choosing another entry posts
// "reelquill-change-format" with the type name and goes back to what it showed.
class ElementTypeSelect : public QComboBox
{
    Q_OBJECT

public:
    explicit ElementTypeSelect(RootViewState &state, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showCurrentType();

    RootViewState &m_state;
};

} // namespace rq::shell
