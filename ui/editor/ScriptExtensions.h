#pragma once

namespace rq::store {
class AppStore;
}

namespace rq::editor {

class NameSuggestions;
class PagedLayout;
class ScriptEditor;
class ScriptView;
class TitlePage;

// What the script editor gets on top of its own editing: the name suggestions, the look of
// mentions, spell checking and the paged layout.
struct EditorExtensions
{
    NameSuggestions *suggestions = nullptr;
    PagedLayout *pages = nullptr;
};
EditorExtensions installEditorExtensions(ScriptEditor &editor, store::AppStore &store);

// The script view's title page and the editor's extensions.
TitlePage *installScriptExtensions(ScriptView &view, store::AppStore &store);

} // namespace rq::editor
