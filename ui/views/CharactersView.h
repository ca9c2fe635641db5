#pragma once

#include "ui/views/ListDetailView.h"

namespace rq::views {

// The cast: the project's characters with their portraits.
class CharactersView : public ListDetailView
{
    Q_OBJECT

public:
    explicit CharactersView(store::AppStore &store, QWidget *parent = nullptr);
};

// A character's second line in the list: the role, or "No role set".
QString characterSecondLine(const core::Value &character);

} // namespace rq::views
