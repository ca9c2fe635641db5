#pragma once

#include "ui/core/Value.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace rq::store {
class AppStore;
}
namespace rq::theme {
class ModalLayer;
}

namespace rq::shell {

// The global settings over a dimmed overlay that covers the whole window. Every change is stored at
// once; the close button is the only way out.
class SettingsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsDialog(store::AppStore &store, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *buildBox();
    QWidget *buildHeader(QWidget *box);
    QVBoxLayout *buildGlobalSection(QWidget *body);
    QVBoxLayout *buildProjectSection(QWidget *body);
    void connectControls();
    void showSettings(const core::Value &settings);
    // Stores one field; false when the storage refused it (the controls then show the stored value).
    bool storeSetting(const char *field, const core::Value &value);

    store::AppStore &m_store;
    QComboBox *m_autoSave;
    QComboBox *m_theme;
    QSlider *m_fontSize;
    QLabel *m_fontSizeText;
    QCheckBox *m_spellcheck;
    QComboBox *m_currency;
    theme::ModalLayer *m_keyboard;
    bool m_showing = false;
};

} // namespace rq::shell
