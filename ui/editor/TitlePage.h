#pragma once

#include <QTextEdit>
#include <QWidget>

#include <memory>

class QLabel;

namespace rq::store {
class AppStore;
}

namespace rq::editor {

class PagePainter;
class SpellHighlighter;

// A text field of the title page: plain text, no frame, transparent; `singleLine` keeps it to one
// line (Enter does nothing, pasted line breaks become spaces, the text never wraps and shows its
// start while the field is not being edited). Reports only the user's edits.
class TitleField : public QTextEdit
{
    Q_OBJECT

public:
    TitleField(bool singleLine, QWidget *parent = nullptr);

    // Shows a text from elsewhere; leaves the field (and its caret) alone when it shows it already.
    void showText(const QString &text);
    SpellHighlighter *spellHighlighter() const { return m_spell; }
    // Shown while the field is empty, aligned as its text is.
    void setHint(const QString &hint);
    // A one-line field's text stands centred while it fits, and from the left edge when it is
    // longer, as in any text field.
    void setCentred(bool centred);

Q_SIGNALS:
    void textEdited(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void alignOneLine();
    void showStart();

    QString m_hint;
    bool m_singleLine;
    bool m_centred = false;
    bool m_showing = false;
    SpellHighlighter *m_spell = nullptr;
};

// The screenplay's title page: a sheet above the script on which the title, the author after
// "Written by" and the contact details are typed. Each field shows a metadata field of the project
// and hands every change to the store whole and unchanged; the title is shown in capitals only.
class TitlePage : public QWidget
{
    Q_OBJECT

public:
    explicit TitlePage(store::AppStore &store, QWidget *parent = nullptr);
    ~TitlePage() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the sheet of paper lies in the widget.
    QRect sheetRect() const;
    void showMetadata();
    void applySettings();
    void applyColors();
    void placeFields();

    store::AppStore &m_store;
    TitleField *m_title = nullptr;
    TitleField *m_author = nullptr;
    TitleField *m_contact = nullptr;
    QLabel *m_writtenBy = nullptr;
    std::unique_ptr<PagePainter> m_painter;
};

} // namespace rq::editor
