#pragma once

#include "models/usersproxymodel.h"
#include "search/isearchable.h"

namespace cvd::base {
class Context;
}

namespace cvd {

class ModelUsersSearch;

// The people part of the chats page's search: the contacts matching the text as typed, then the
// people the server found for it. It owns its own users search model, not the context's.
class ModelPeopleSearch : public UsersProxyModel, public search::ISearchable
{
    Q_OBJECT

public:
    explicit ModelPeopleSearch(base::Context* context, QObject* parent = nullptr);

    void search(const QString& text) override;

    ModelUsersSearch* usersSearch() const { return m_usersSearch; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ModelUsersSearch* m_usersSearch;
};

} // namespace cvd
