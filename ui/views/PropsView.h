#pragma once

#include "ui/views/ListDetailView.h"

namespace rq::views {

// Props and costumes with their photos.
class PropsView : public ListDetailView
{
    Q_OBJECT

public:
    explicit PropsView(store::AppStore &store, QWidget *parent = nullptr);

    void addPropItem() { addRecord(); }
    void updatePropItem(const QString &id, const core::Value &changes) { updateRecord(id, changes); }
    void deletePropItem(const QString &id) { deleteRecord(id); }
    QCoro::Task<> uploadPropItemPhoto(QString id) { return uploadPhoto(std::move(id)); }
};

// A prop's second line in the list: the category, then the owner in parentheses when there is one.
QString propSecondLine(const core::Value &prop);

} // namespace rq::views
