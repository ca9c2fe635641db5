#include "ui/editor/ScreenplaySize.h"

#include <QEvent>
#include <QTextEdit>

namespace rq::editor {

ScreenplaySize::ScreenplaySize(QTextEdit &editor) : QObject(&editor)
{
    editor.installEventFilter(this);
}

bool ScreenplaySize::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FontChange)
        return false;
    // Seen before the text edit hands the new font on: the document still holds the size it had.
    auto *editor = static_cast<QTextEdit *>(watched);
    const int size = editor->document()->defaultFont().pixelSize();
    if (size > 0 && editor->font().pixelSize() != size) {
        QFont sized = editor->font();
        sized.setPixelSize(size);
        editor->setFont(sized);
    }
    return false;
}

} // namespace rq::editor
