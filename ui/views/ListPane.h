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

    // Shows the records of `list` (anything but a list shows as empty). Rows of records that are
    // the same objects as before are kept as they were.
    void setRecords(const core::Value &list, const MakeRow &makeRow);
    void setSelectedId(const std::optional<QString> &id);

    int rowCount() const;
    ListRow row(int index) const;
    bool isRowSelected(int index) const;
    // The row's place in the list view's viewport, for clicks.
    QRect rowRect(int index) const;
    // Scrolls the rows so that row `index` is in sight.
    void revealRow(int index);
    QListView *listView() const { return m_list; }
    QPushButton *addButton() const;
    QLabel *emptyLabel() const { return m_empty; }

Q_SIGNALS:
    void addClicked();
    void rowClicked(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void repaintChangedRows();

    theme::IconButton *m_add;
    QListView *m_list;
    QLabel *m_empty;
    QStackedWidget *m_body;
    Internal::RecordListModel *m_model;
    std::shared_ptr<PhotoCache> m_photos;
};

} // namespace rq::views
