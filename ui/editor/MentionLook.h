#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace rq::editor {

// Draws a mention in the script as the at sign and the name, bold, in the accent colour on a light
// tint of blue with rounded corners and 4 px at each side. It stands on the text's baseline.
class MentionLook : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    static QColor background(bool dark);
};

} // namespace rq::editor
