/*
 * Adds behaviour on top of a script editor and its view. Name suggestions and a paged layout are
 * created for the editor; this happens only when the view has one, and the editor is then aligned
 * top-centre in the view's box layout. A title page is created and set on the view in every case
 * and returned.
 */
#include "ui/editor/ScriptExtensions.h"

#include "ui/editor/NameSuggestions.h"
#include "ui/editor/PagedLayout.h"
#include "ui/editor/ScriptEditor.h"
#include "ui/editor/ScriptView.h"
#include "ui/editor/TitlePage.h"

#include <QBoxLayout>

namespace rq::editor {

EditorExtensions installEditorExtensions(ScriptEditor &editor, store::AppStore &store)
{
    EditorExtensions extensions;
    extensions.suggestions = new NameSuggestions(editor, store);
    extensions.pages = new PagedLayout(editor);
    return extensions;
}

TitlePage *installScriptExtensions(ScriptView &view, store::AppStore &store)
{
    if (view.editor()) {
        installEditorExtensions(*view.editor(), store);
        // The sheets are as wide as a page; the view centres them.
        if (auto *layout = qobject_cast<QBoxLayout *>(view.layout()))
            layout->setAlignment(view.editor(), Qt::AlignHCenter | Qt::AlignTop);
    }
    auto *titlePage = new TitlePage(store, &view);
    view.setTitlePage(titlePage);
    return titlePage;
}

} // namespace rq::editor
