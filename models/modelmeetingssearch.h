#pragma once

#include "models/basemeetingsmodel.h"
#include "search/isearchable.h"

#include <memory>

namespace cvd::search {
class MeetingsSearcher;
}

namespace cvd {

// The meetings the server finds for the meetings page's search field. A new text keeps the
// meetings found so far; a meeting found again keeps its one row. The page clears the model
// when its search field is emptied.
class ModelMeetingsSearch : public BaseMeetingsModel, public search::ISearchable
{
    Q_OBJECT

public:
    explicit ModelMeetingsSearch(base::Context* context, QObject* parent = nullptr);
    ~ModelMeetingsSearch() override;

    search::MeetingsSearcher* searcher() const { return m_searcher.get(); }

    void search(const QString& text) override;
    // Also ends the search.
    void clear() override;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void onMeetingsFound(const QList<base::meetings::ScheduledMeeting*>& meetings, bool hasMore);

    std::unique_ptr<search::MeetingsSearcher> m_searcher;
};

} // namespace cvd
