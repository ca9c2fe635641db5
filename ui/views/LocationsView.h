#pragma once

#include "ui/views/ListDetailView.h"

namespace rq::views {

// The places where the film is shot, with their photos.
class LocationsView : public ListDetailView
{
    Q_OBJECT

public:
    explicit LocationsView(store::AppStore &store, QWidget *parent = nullptr);

    void addLocation() { addRecord(); }
    void updateLocation(const QString &id, const core::Value &changes) { updateRecord(id, changes); }
    void deleteLocation(const QString &id) { deleteRecord(id); }
    QCoro::Task<> uploadLocationPhoto(QString id) { return uploadPhoto(std::move(id)); }
};

// A location's second line in the list, as a scene heading reads: "EXT. Kitchen - NIGHT".
QString locationSecondLine(const core::Value &location);

} // namespace rq::views
