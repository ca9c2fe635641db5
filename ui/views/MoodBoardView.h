#pragma once

#include "ui/core/Value.h"
#include "ui/views/ListEdits.h"

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QLineEdit;
class QPushButton;

namespace rq::store {
class AppStore;
}

namespace rq::theme {
class IconButton;
}

namespace rq::views {

class CardGridLayout;
class EmptyStateBox;
class MoodPictures;
class ProductionPage;
template<class Row>
class RowSync;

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

    // The parts a person sees, for tests, benchmarks and screenshots.
    QPushButton *addButton() const;
    bool showsEmptyState() const;
    EmptyStateBox *emptyState() const { return m_empty; }
    int cardCount() const;
    QWidget *card(int index) const;
    QWidget *imageBox(int index) const;
    // True while the card shows a picture; false while it is still decoding or cannot be shown.
    bool cardShowsPicture(int index) const;
    bool cardShowsPlaceholder(int index) const;
    QLineEdit *captionField(int index) const;
    theme::IconButton *deleteButton(int index) const;
    int gridColumnCount() const;
    MoodPictures &pictures() const { return *m_pictures; }

private:
    Internal::MoodCard *makeCard(std::size_t index);
    void refresh();
    // Asks for the pictures of the cards on screen and a screen's height around it.
    void requestNearbyPictures();

    store::AppStore &m_store;
    ListSlice m_list;
    MoodPictures *m_pictures = nullptr;
    ProductionPage *m_page = nullptr;
    EmptyStateBox *m_empty = nullptr;
    Internal::MoodGrid *m_grid = nullptr;
    CardGridLayout *m_gridLayout = nullptr;
    std::unique_ptr<RowSync<Internal::MoodCard>> m_cards;
};

} // namespace rq::views
