/*
 * Collects the meetings a searcher finds and hands the view's requests for further pages on to it.
 * The searcher's reset callback does nothing here, so the rows outlast a new text, and clear() has
 * to empty the list itself after resetting the search.
 */
#include "models/modelmeetingssearch.h"

#include "search/meetingssearcher.h"

namespace cvd {

ModelMeetingsSearch::ModelMeetingsSearch(base::Context* context, QObject* parent)
    : BaseMeetingsModel(context, parent)
    , m_searcher(std::make_unique<search::MeetingsSearcher>(
          context,
          [this](const QList<base::meetings::ScheduledMeeting*>& meetings, bool hasMore) {
              onMeetingsFound(meetings, hasMore);
          },
          [] {}))
{}

// Defined here because the header only declares MeetingsSearcher, which unique_ptr needs complete
// to delete.
ModelMeetingsSearch::~ModelMeetingsSearch() = default;

void ModelMeetingsSearch::search(const QString& text)
{
    m_searcher->search(text);
}

void ModelMeetingsSearch::clear()
{
    m_searcher->reset();
    BaseMeetingsModel::clear();
}

bool ModelMeetingsSearch::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_searcher->hasMore();
}

void ModelMeetingsSearch::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        m_searcher->loadMore();
    }
}

void ModelMeetingsSearch::onMeetingsFound(const QList<base::meetings::ScheduledMeeting*>& meetings,
                                          bool hasMore)
{
    for (base::meetings::ScheduledMeeting* meeting : meetings) {
        addMeeting(meeting);
    }
    if (meetings.isEmpty() && hasMore) {
        // An empty page adds no row that would lead the view to ask again, so the next one is
        // fetched at once.
        m_searcher->loadMore();
    }
}

} // namespace cvd
