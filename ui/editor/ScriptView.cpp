#include "ui/editor/ScriptView.h"

#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptExtensions.h"
#include "ui/platform/PageServices.h"
#include "ui/store/AppStore.h"
#include "ui/theme/FirstControl.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>

namespace rq::editor {

using core::Value;

ScriptView::ScriptView(store::AppStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("scriptView"));
    m_layout = new QVBoxLayout(this);
    // The pages end the view with 40 px of its background below the last sheet.
    m_layout->setContentsMargins(0, 0, 0, 40);
    m_layout->setSpacing(0);

    QPointer<ScriptView> self(this);
    const double fontSize = store.state().globalSettings["fontSize"].toNumber(0);
    m_editor = new ScriptEditor(
        store.state().projectData["scriptContent"], fontSize > 0 ? int(fontSize) : 16,
        [&store](const Value &document) { store.updateScriptContent(document); },
        [self](const QString &kind) {
            if (self)
                Q_EMIT self->currentElementTypeChanged(kind);
        },
        this);
    m_layout->addWidget(m_editor, 1);
    // Entering the view puts the caret in the script, where the writing goes on; the title page's
    // fields stand before it in the Tab order.
    theme::setFirstControl(this, m_editor);
    applySettings();
    installScriptExtensions(*this, store);

    store.subscribe(
        this, [](const store::AppState &s) { return s.projectData["scriptContent"]; },
        [this](const Value &content) { m_editor->syncExternalContent(content); });
    store.subscribe(
        this, [](const store::AppState &s) { return s.globalSettings; }, [this](const Value &) { applySettings(); });
    platform::listenAppEvent(QStringLiteral("reelquill-change-format"), this,
                             [this](const Value &detail) { m_editor->applyElementType(detail.toQString()); });
}

void ScriptView::setTitlePage(QWidget *titlePage)
{
    if (m_titlePage)
        m_titlePage->deleteLater();
    m_titlePage = titlePage;
    if (!titlePage)
        return;
    m_layout->insertWidget(0, titlePage);
    // Tab follows the page: the title page's fields stand above the script, so they come first.
    QWidget *lastField = nullptr;
    for (QWidget *w = titlePage->nextInFocusChain(); w && w != titlePage; w = w->nextInFocusChain()) {
        if (titlePage->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            lastField = w;
    }
    if (lastField)
        QWidget::setTabOrder(lastField, m_editor);
}

void ScriptView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    m_editor->openContextMenuAt(window()->mapFromGlobal(event->globalPos()));
}

void ScriptView::applySettings()
{
    const Value settings = m_store.state().globalSettings;
    const double size = settings["fontSize"].toNumber(0);
    m_editor->setFontPixelSize(size > 0 ? int(size) : 16);
    const Value &spellcheck = settings["spellcheck"];
    m_editor->setSpellcheckEnabled(!(spellcheck.isBool() && !spellcheck.toBool(true)));
}

} // namespace rq::editor
