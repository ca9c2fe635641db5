#pragma once

#include "ui/core/Value.h"
#include "ui/editor/TypedCharacters.h"
#include "ui/editor/TypedPatterns.h"

#include <QPointer>
#include <QTextEdit>

#include <QTextCursor>

#include <functional>
#include <optional>
#include <vector>

class QSyntaxHighlighter;

namespace rq::editor {

class ScriptTextDocument;
class ScriptHighlighter;
class ScriptContextMenu;
class UndoHistory;
struct OpenedScript;

// The screenplay editor: a QTextEdit over a ScriptTextDocument with the screenplay keyboard flow,
// the change and element-type reports, placeholders and its own context menu.
//
// Hooks for the parts built on top of it:
// - setKeyInterceptor: a handler consulted first for every key press (the name suggestions); when it
//   returns true the key is taken and nothing else sees it.
// - setBackgroundPainter: called at the start of every paint of the viewport, before the text, with
//   the painter translated to document coordinates (the page sheets are drawn there).
// - highlighter(): the display layer; spell checking adds its formats with
//   ScriptHighlighter::setExtraFormatter.
// - afterStep: emitted after every editing step (document or selection), after the reports.
class ScriptEditor : public QTextEdit
{
    Q_OBJECT

public:
    using UpdateCallback = std::function<void(const core::Value &document)>;
    using FormatCallback = std::function<void(const QString &kind)>;

    // `initialContent`: the stored script (a document, an HTML string, or null/empty for the sample).
    explicit ScriptEditor(const core::Value &initialContent, UpdateCallback onUpdate = {},
                          FormatCallback onFormatChange = {}, QWidget *parent = nullptr);
    // The same with the text size of the settings, so that the script is laid out once at that size.
    ScriptEditor(const core::Value &initialContent, int fontPixelSize, UpdateCallback onUpdate,
                 FormatCallback onFormatChange, QWidget *parent = nullptr);
    ~ScriptEditor() override;

    ScriptTextDocument *scriptDocument() const { return m_document; }
    ScriptHighlighter *highlighter() const { return m_highlighter; }
    // Installs `watcher` as an event filter of the editor and of its viewport until the editor closes.
    void watchEvents(QObject *watcher);

    // The whole document in its stored form, and its plain text.
    core::Value currentDocument() const;
    QString currentPlainText() const;
    // False while an unreadable stored script is shown as an empty document and nothing was edited.
    bool reportsChanges() const { return m_reporting; }

    // Applies a stored script that changed elsewhere, unless it is what the editor holds.
    void syncExternalContent(const core::Value &content);
    // Gives the blocks of the selection a kind, as Tab does, in one step; focuses the editor.
    void applyElementType(const QString &kind);
    // Settings.
    void setFontPixelSize(int pixels);
    void setSpellcheckEnabled(bool enabled);
    bool spellcheckEnabled() const { return m_spellcheck; }

    // The kind name of the block holding the selection's moving end ("doc" between blocks).
    QString currentElementType() const;
    // The block that shows a placeholder now and the placeholder's text; invalid block when none.
    QTextBlock placeholderBlock() const;
    QString placeholderText(const QTextBlock &block) const;
    // Where the placeholder of `block` is drawn, in document coordinates.
    QRect placeholderArea(const QTextBlock &block) const;

    // Context menu.
    void openContextMenuAt(const QPoint &windowPos);
    void copySelection();
    void pasteFromClipboard();

    void setKeyInterceptor(std::function<bool(QKeyEvent *)> interceptor) { m_keyInterceptor = std::move(interceptor); }
    void setBackgroundPainter(std::function<void(QPainter &, const QRect &)> painter)
    {
        m_backgroundPainter = std::move(painter);
    }
    // Called after the text on every paint of the viewport, in document coordinates (list markers,
    // the editing marks).
    void addForegroundPainter(std::function<void(QPainter &, const QRect &)> painter)
    {
        m_foregroundPainters.push_back(std::move(painter));
    }
    // Joins quick changes into one step and keeps the undoable steps within their limit.
    UndoHistory *undoHistory() const { return m_history; }

    // One edit: it runs between beginEditBlock and endEditBlock, with the trailing paragraph added in
    // it, and joins the undo step before when it follows within 500 ms, unless it is not `joinable`.
    void runStep(const std::function<void(QTextCursor &)> &edit, bool joinable = true);
    // A change of the display only (text size, display formats): not an editing step, and not
    // reported.
    void runDisplayChange(const std::function<void()> &change);

Q_SIGNALS:
    void afterStep();
    // The editor is going away: its helpers stop watching it while it is still whole.
    void closing();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The steps of opening: the document and its display layer, the stored script laid out once,
    // the widget's editing settings, the tracking of changes, and the first report.
    void createDocument(int fontPixelSize);
    void loadOpenedScript(const OpenedScript &opened);
    void setEditingBehaviour();
    void connectChangeTracking();
    void reportOpenedScript();
    void closeContextMenu();
    // The keyboard flow's handlers, in the order in which a key is offered to them; each runs the
    // edits of its unit as editing steps.
    bool moveFocusByKey(QKeyEvent *event);
    bool handleScreenplayShortcuts(QKeyEvent *event);
    bool handleStandardBindings(QKeyEvent *event);
    bool handleBaseKeys(QKeyEvent *event);
    // After a typed character.
    bool handleTypedPatterns();
    // Types text as a block keeps it (storableTypedText), over the selection.
    void typeText(const QString &text);
    void setKindOfSelection(const QString &kind);
    void toggleMark(const char *mark);
    bool endMarkAtCaret();
    void ensureTrailingParagraph(QTextCursor &cursor);
    void onContentsChanged();
    void repaintChangedArea();
    void showStepNow();
    void onSelectionMoved();
    void reportContentChange(bool initial = false);
    void pasteText(const QString &text, bool asMarkup);
    void followLink(const QString &href);
    void undoStep();
    void redoStep();

    ScriptTextDocument *m_document = nullptr;
    ScriptHighlighter *m_highlighter = nullptr;
    QPointer<ScriptContextMenu> m_menu;
    UpdateCallback m_onUpdate;
    FormatCallback m_onFormatChange;
    std::function<bool(QKeyEvent *)> m_keyInterceptor;
    std::function<void(QPainter &, const QRect &)> m_backgroundPainter;
    std::vector<std::function<void(QPainter &, const QRect &)>> m_foregroundPainters;
    UndoHistory *m_history = nullptr;
    core::Value m_lastReported;
    bool m_reporting = true;
    bool m_spellcheck = true;
    bool m_changed = false;
    bool m_inStep = false;
    int m_lastAnchor = -1;
    int m_lastPosition = -1;
    // What the steps since the last repaint changed: the text range, and the block count before.
    int m_changedFrom = -1;
    int m_changedTo = -1;
    int m_paintedBlockCount = 0;
    // The placeholder as last shown.
    struct ShownPlaceholder
    {
        QRect area;
        QString text;
        bool operator==(const ShownPlaceholder &) const = default;
    } m_shownPlaceholder;
    TypedCharacters m_typed;
    // Marks chosen for the next typed text with no selection (a toggled mark, a left link).
    std::optional<QTextCharFormat> m_pendingFormat;
    QTextCursor m_cursorHolder;
    // The typed pattern that took effect last and how to take it back with Backspace.
    PatternUndo m_patternUndo;
};

} // namespace rq::editor
