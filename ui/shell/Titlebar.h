#pragma once

#include <QWidget>

namespace rq::shell {

// The window's own title bar: the logo and the product word at the left, the three window buttons
// at the right. The bar and its title block are the window's drag region.
class Titlebar : public QWidget
{
    Q_OBJECT

public:
    explicit Titlebar(QWidget *parent = nullptr);

    void handleMinimize();
    void handleToggleMaximize();
    void handleCloseWindow();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rq::shell
