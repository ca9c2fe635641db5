#pragma once

#include "ui/core/Value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace rq::theme {
class IconButton;
}

namespace rq::views {

class PhotoCache;

namespace Internal {
class RecordListModel;
}

// One row of a list pane, drawn from one record of the list.
struct ListRow
{
    std::optional<QString> id; // none for an entry that is no record
    QString title;
    QString detail;
    core::Value photo; // a data URL, or anything else for the icon
};

// How a pane draws the picture at the start of its rows.
struct RowLook
{
    enum class Thumbnail { Circle, RoundedSquare, PlainIcon };
    Thumbnail thumbnail = Thumbnail::RoundedSquare;
    QString icon;            // the embedded icon's name
    bool elideDetail = true; // cut the second line with an ellipsis when too long
};

// The left pane of the production lists: a header with the heading and the add button, then one
// row per record in list order (or the empty-list text). Rows are painted, so lists of hundreds of
// records with photos cost only the visible rows.
class ListPane : public QWidget
{
    Q_OBJECT

public:
    using MakeRow = std::function<ListRow(const core::Value &record)>;

    ListPane(const QString &heading, RowLook look, const QString &emptyText, std::shared_ptr<PhotoCache> photos,
             QWidget *parent = nullptr);
    ~ListPane() override;

    // Shows the records of `list` (anything but a list shows as empty). A row is made from its
    // record by `makeRow` each time it is painted or read; only rows whose records are no longer
    // the same objects are repainted.
    void setRecords(const core::Value &list, const MakeRow &makeRow);
    void setSelectedId(const std::optional<QString> &id);

    int rowCount() const;
    // Scrolls the rows so that row `index` is in sight.
    void revealRow(int index);
    // After the record of row `place` has gone: the keyboard focus goes to the row now at that
    // place, or to the last row when the last one went, or to the add button when none is left.
    void focusAfterRemoval(int place);

Q_SIGNALS:
    void addClicked();
    void rowClicked(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void repaintChangedRows();
    QLabel *emptyLabelMade();

    QString m_emptyText;
    theme::IconButton *m_add;
    QListView *m_list;
    QLabel *m_empty = nullptr;
    QStackedWidget *m_body;
    Internal::RecordListModel *m_model;
    std::shared_ptr<PhotoCache> m_photos;
};

// The right side of a list view, beside its pane: a scrolling area on the secondary background with
// 40 px on every side, showing either the prompt, while no record is selected, or the selected
// record's form, at most 800 px wide and centred. Building it lays out the view as the pane and
// this side; the widgets belong to the view.
class DetailPane
{
public:
    using MakeForm = std::function<QWidget *()>;

    // The form is made by `makeForm` when a record is first shown: until then only the prompt is built.
    DetailPane(QWidget *view, ListPane *pane, const QString &prompt, MakeForm makeForm);
    // The form is given, and placed at once.
    DetailPane(QWidget *view, ListPane *pane, const QString &prompt, QWidget *form);


    QScrollArea *area() const { return m_scroll; }
    QLabel *prompt() const { return m_prompt; }
    bool showsRecord() const;

    // Marks the row of `selectedId` in the pane and shows the form for its record in `list`, or
    // the prompt when there is no such record. Answers the record when the form has to show it
    // anew (it is not the object shown last), and null otherwise.
    core::Value showSelected(const core::Value &list, const std::optional<QString> &selectedId);

private:
    void placeForm();

    ListPane *m_pane;
    QScrollArea *m_scroll;
    QStackedWidget *m_pages;
    QLabel *m_prompt;
    MakeForm m_makeForm;
    core::Value m_shown;
};

} // namespace rq::views
