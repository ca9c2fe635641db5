#pragma once

#include <QObject>

class QTextEdit;

namespace rq::editor {

// Keeps the script editor's font at the screenplay size its document was given. A text edit hands
// its font to its document at every font change, and a new application style sheet gives the
// editor back the font it had when it was first styled; the size the settings chose stays.
class ScreenplaySize : public QObject
{
public:
    explicit ScreenplaySize(QTextEdit &editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rq::editor
