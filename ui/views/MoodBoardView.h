#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>



namespace rq::store {
class AppStore;
}

namespace rq::views {

class EmptyStateBox;
class MoodPictures;
class ProductionPage;

namespace Internal {
class MoodCard;
class MoodGrid;
}

// The mood board: a grid of captioned pictures, added several at a time.
class MoodBoardView : public QWidget
{
    Q_OBJECT

public:
    explicit MoodBoardView(store::AppStore &store, QWidget *parent = nullptr);
    ~MoodBoardView() override;

    // Picks pictures and appends them all at once to the board the store holds when the last one
    // has been read (also when this view has gone meanwhile).
    QCoro::Task<> addMoodImages();
    void updateMoodCaption(const QString &id, const QString &caption);
    // Asks first; removes the picture only on yes.
    QCoro::Task<> deleteMoodImage(QString id);

private:
    Internal::MoodCard *makeCard(QWidget *grid);
    void refresh();
    // Asks for the pictures of the cards on screen and a screen's height around it.
    void requestNearbyPictures();

    store::AppStore &m_store;
    ListSlice m_list;
    MoodPictures *m_pictures = nullptr;
    ProductionPage *m_page = nullptr;
    EmptyStateBox *m_empty = nullptr;
    Internal::MoodGrid *m_grid = nullptr;
    bool m_shown = false;
};

} // namespace rq::views
