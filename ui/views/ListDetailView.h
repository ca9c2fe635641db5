#pragma once

#include "ui/core/Value.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace rq::store {
class AppStore;
}

namespace rq::views {

class CoverPhoto;
class DetailPane;
class ListSlice;
class ListPane;
class PhotoCache;

// One field of a record's form.
struct RecordField
{
    enum class Kind { Text, Select, TextArea };
    Kind kind = Kind::Text;
    QString key;
    QString label;
    QString placeholder;
    QStringList options; // a select's values
    int height = 0;      // a text area's height
};

// What makes one production list: its key in the project, its texts, sizes and form.
struct ListMember
{
    QString listKey;
    QString heading;
    QString icon;
    bool circleThumbnail = false;
    QString emptyText;
    QString prompt;
    QSize photoBoxSize;
    QString photoCaption;
    int placeholderGap = 0; // space between the placeholder's icon and its caption
    QString namePlaceholder;
    RecordField leftField;
    RecordField rightField;
    std::vector<RecordField> largeFields;
    QString deleteLabel;
    QString deleteQuestion;
    std::function<QString(const core::Value &record)> secondLine;
    std::function<core::Value(const QString &id)> newRecord;
};

// The shared layout of the characters, locations and props views: the list pane on the left and
// the selected record's photo and form on the right. Every change goes to the store as a new list.
class ListDetailView : public QWidget
{
    Q_OBJECT

public:
    ListDetailView(store::AppStore &store, ListMember member, QWidget *parent = nullptr);
    ~ListDetailView() override;

    // The view's four actions.
    void addRecord();
    void updateRecord(const QString &id, const core::Value &changes);
    void deleteRecord(const QString &id);
    QCoro::Task<> uploadPhoto(QString id);

    void select(const std::optional<QString> &id);

private:
    struct Editor
    {
        RecordField field;
        QWidget *widget = nullptr;
        int shownOption = 0;
    };

    QWidget *buildForm();
    QWidget *buildPhotoBox(QWidget *form);
    QVBoxLayout *buildIdentity(QWidget *form);
    QVBoxLayout *buildLargeFields(QWidget *form);
    QHBoxLayout *buildDeleteRow(QWidget *form);
    QWidget *buildEditor(const RecordField &field, QWidget *parent);
    void refresh();
    void fillForm(const core::Value &record);
    ListSlice records() const;
    core::Value currentList() const;
    QCoro::Task<> confirmDelete(QString id);
    bool showsRecord() const;

    store::AppStore &m_store;
    ListMember m_member;
    std::shared_ptr<PhotoCache> m_photos;
    std::optional<QString> m_selected;
    bool m_filling = false;

    ListPane *m_pane = nullptr;
    std::unique_ptr<DetailPane> m_detail;
    CoverPhoto *m_photo = nullptr;
    QWidget *m_placeholder = nullptr;
    QLineEdit *m_name = nullptr;
    std::vector<Editor> m_editors;
    QPushButton *m_delete = nullptr;
};

} // namespace rq::views
