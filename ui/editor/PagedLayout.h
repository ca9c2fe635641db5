#pragma once

#include "ui/editor/PageGeometry.h"

#include <QObject>
#include <QPointer>

namespace rq::editor {

class ScriptEditor;

// The paged layout of the script editor: its text column on sheets of A4 proportions with page
// numbers. The editor's document layout flows the lines into the page bodies. After every step the
// page count is worked out from the laid-out content; when it changes, the furniture (the
// editor's minimum height) is laid out again in the next frame. Sheets, shadows and page numbers are
// painted behind the text; none of it is part of the document.
class PagedLayout : public QObject
{
    Q_OBJECT

public:
    explicit PagedLayout(ScriptEditor &editor);

    const PageGeometry &geometry() const { return m_geometry; }
    // The pages laid out (the furniture) and the pages the content needs now.
    int pageCount() const { return m_pageCount; }
    int neededPageCount() const;

Q_SIGNALS:
    void pageCountChanged(int pageCount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyGeometry();
    void checkPageCount();
    void layOutFurniture();
    bool isInFurniture(const QPoint &viewportPos) const;

    QPointer<ScriptEditor> m_editor;
    PageGeometry m_geometry;
    int m_pageCount = 1;
    bool m_furniturePending = false;
    bool m_pressInFurniture = false;
    int m_fontPixelSize = 0;
};

} // namespace rq::editor
