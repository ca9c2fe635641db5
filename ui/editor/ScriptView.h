#pragma once

#include <QWidget>

class QVBoxLayout;

namespace rq::store {
class AppStore;
}

namespace rq::editor {

class ScriptEditor;

// The script view: the title page above the script editor. The editor is seeded from the project's
// stored script, hands every change to the store, follows changes of the stored script made
// elsewhere, obeys the toolbar's "reelquill-change-format" event and tells the root view the kind at
// the caret through currentElementTypeChanged.
class ScriptView : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptView(store::AppStore &store, QWidget *parent = nullptr);

    ScriptEditor *editor() const { return m_editor; }
    // The slot above the editor for the title page.
    void setTitlePage(QWidget *titlePage);
    QWidget *titlePage() const { return m_titlePage; }

Q_SIGNALS:
    void currentElementTypeChanged(const QString &type);

protected:
    // A secondary click anywhere in the view opens the editor's menu.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applySettings();

    store::AppStore &m_store;
    ScriptEditor *m_editor = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_titlePage = nullptr;
};

} // namespace rq::editor
