#pragma once

#include "ui/core/Value.h"
#include "ui/export/PdfExportOptions.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

namespace rq::theme {
class ModalLayer;
}

namespace rq::store {
class AppStore;
}

namespace rq::exporting {

// The modal box that picks the sections of the PDF, over a darkened layer that covers the whole
// window. The options record belongs to the caller (the root view), so every change outlives the
// box; "Export Now" closes the box and then runs the export.
class PdfExportDialog : public QWidget
{
    Q_OBJECT

public:
    PdfExportDialog(store::AppStore &store, PdfExportOptions &options, QWidget *parent = nullptr);

    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    void setEditorContent(const core::Value &content) { m_editorContent = content; }

    // The action of "Export Now".
    void confirmPdfExport();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void applyStyle();
    void close();

    store::AppStore &m_store;
    PdfExportOptions &m_options;
    std::function<void()> m_onClose;
    core::Value m_editorContent;
    QWidget *m_box;
    QPushButton *m_closeButton;
    QCheckBox *m_firstOption = nullptr;
    theme::ModalLayer *m_keyboard;
};

} // namespace rq::exporting
