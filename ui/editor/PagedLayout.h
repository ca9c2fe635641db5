#pragma once

#include "ui/editor/PageGeometry.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTextCursor>

class QKeyEvent;
class QScrollArea;

namespace rq::editor {

class ScriptEditor;

// The paged layout of the script editor: its text column on sheets of A4 proportions with page
// numbers. The editor's document layout flows the lines into the page bodies. After every step the
// page count is worked out from the laid-out content; when it changes, the furniture (the
// editor's minimum height) is laid out again in the next frame. Sheets, shadows and page numbers are
// painted behind the text; none of it is part of the document.
//
// The editor shows every page at once and the view around it (the nearest scroll area) scrolls:
// the wheel over the pages scrolls that view, the view follows the caret, Page Up and Page Down
// move the caret and the view by one screen, and Ctrl+End shows the last line with the foot of the
// last page below it as far as the screen holds both.
class PagedLayout : public QObject
{
    Q_OBJECT

public:
    explicit PagedLayout(ScriptEditor &editor);

    const PageGeometry &geometry() const { return m_geometry; }
    // The pages laid out (the furniture) and the pages the content needs now.
    int pageCount() const { return m_pageCount; }
    int neededPageCount() const;
    // Where the number of page `page` (counted from 0) is drawn, in the coordinates of the editor's viewport.
    QRect pageNumberRect(int page) const;

Q_SIGNALS:
    void pageCountChanged(int pageCount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyGeometry();
    void checkPageCount();
    void layOutFurniture();
    bool isInFurniture(const QPoint &viewportPos) const;
    QScrollArea *scrollArea() const;
    void revealCaret();
    void moveByScreen(int direction, QTextCursor::MoveMode mode);
    void moveToDocumentEnd(QTextCursor::MoveMode mode);
    bool handleNavigationKey(const QKeyEvent &key);

    QPointer<ScriptEditor> m_editor;
    PageGeometry m_geometry;
    int m_pageCount = 1;
    bool m_furniturePending = false;
    bool m_pressInFurniture = false;
    int m_fontPixelSize = 0;
    // The caret's place across the line, kept over a run of Page Up and Page Down.
    int m_screenMoveX = -1;
    int m_screenMovePosition = -1;
};

} // namespace rq::editor
