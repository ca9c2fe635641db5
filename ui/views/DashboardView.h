#pragma once

#include "ui/core/Value.h"

#include <QString>
#include <QWidget>

#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace rq::store {
class AppStore;
}

namespace rq::views {

class StatCard;

// The text of a script tree: each text node followed by one blank, every leaf without text as one
// blank, children joined with nothing between them. A string is its own text; nothing gives "".
QString flattenScriptText(const core::Value &node);

// The script's length in pages at 250 words a page, at least 1. An HTML script loses its tags
// first; anything that is neither a string nor a tree counts as 1 page.
int estimatePageCount(const core::Value &scriptContent);

// The project's front page: the metadata fields, a way back into the script, and the counts of
// pages, characters, locations and props, each opening its view.
class DashboardView : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardView(store::AppStore &store, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct MetadataField
    {
        QString key;
        QLineEdit *edit;
    };

    QHBoxLayout *buildHeader(QWidget *page);
    QWidget *buildCards(QWidget *page);
    void connectControls();
    void refresh();
    void arrangeCards(int width);

    store::AppStore &m_store;
    std::vector<MetadataField> m_fields;
    QPushButton *m_continue = nullptr;
    std::vector<StatCard *> m_cards;
    QWidget *m_cardArea = nullptr;
    QGridLayout *m_cardGrid = nullptr;
    int m_cardColumns = 0;
    core::Value m_countedScript;
    int m_pages = 1;
};

} // namespace rq::views
