#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <optional>

class QPainter;
class QRect;
class QTextCursor;

namespace rq::editor {

class ScriptEditor;
class ScriptTextDocument;

// A rule's block holds no text: with the caret standing at a rule (no selection), a new empty
// paragraph is put before the rule, in the rule's containers, and the caret moves into it, so
// that text typed or pasted there is kept. Inside the caller's edit block.
void leaveRuleForText(QTextCursor &cursor, const ScriptTextDocument &document);

// The two editing marks of the editor, painted over its text:
// - the drop mark: while content is dragged over the editor, a line 1 px wide in the text colour,
//   as tall as the text line, where the content would drop;
// - the gap mark: where the caret stands between two blocks that cannot hold text, a line 20 px
//   long and 1 px thick, black, blinking with a period of 1.1 s, while the editor has the focus.
//   A horizontal rule is the only block here that cannot hold text; it is a block of its own that
//   the caret can enter, so the caret stands in such a gap when it is in a rule's block and the
//   block before is another rule or there is none (a rule at the start of the document). The mark
//   stands 2 px above the rule's line, at the left end of the rule.
// While either mark shows, the text edit's own caret is not drawn.
class EditingMarks : public QObject
{
    Q_OBJECT

public:
    static constexpr int gapMarkLength = 20;
    static constexpr int blinkPeriodMs = 1100;

    explicit EditingMarks(ScriptEditor &editor);

    // In document coordinates; empty when the mark is not shown. The gap mark's rectangle stays
    // while it blinks; gapMarkLit says whether it is in its visible half.
    QRectF gapMarkRect() const;
    bool gapMarkLit() const { return m_lit; }
    QRectF dropMarkRect() const;

    // `exposed` and the painter in document coordinates.
    void paint(QPainter &painter, const QRect &exposed) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF gapAtCaret() const;
    QRectF caretLineAt(int position) const;
    void updateGap();
    void setDropPosition(std::optional<int> position);
    void updateCaretWidth();
    void repaint(const QRectF &documentRect);

    QPointer<ScriptEditor> m_editor;
    QTimer m_blink;
    QRectF m_gap;
    bool m_lit = false;
    std::optional<int> m_dropPosition;
    int m_caretWidth = 1;
};

} // namespace rq::editor
