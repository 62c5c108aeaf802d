#pragma once

#include "base/objects/giphymediaowner.h"
#include "core/asyncop.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"

#include <QTimer>

namespace cvd::base {
class CVGiphyMedia;
class Context;
class History;
struct FoundGifs;
} // namespace cvd::base

namespace cvd::gui {

// The grid of GIFs or stickers the service's GIF search finds, a page at a time: the state of
// the search as a centred text while it shows no tiles, and tiles that load and play their
// animations while they are in view.
class GiphyBrowserContent : public TileLayoutWidget, public base::GiphyMediaOwner
{
    Q_OBJECT

public:
    enum SearchType
    {
        NoSearch = 0,
        Gifs = 1,
        Stickers = 2,
    };

    enum State
    {
        Initial = 0,
        Searching = 1,
        Results = 2,
        NothingFound = 3,
        ServiceError = 4,
    };

    static constexpr int FirstPage = 20;
    static constexpr int NextPage = 10;

    GiphyBrowserContent(QWidget* parent, base::Context* context);
    ~GiphyBrowserContent() override;

    // A new search from the top unless the grid already shows this query.
    void search(int type, const QString& query);
    // The next page, unless one is in flight or every result is shown.
    void loadMoreItems(int count);
    base::CVGiphyMedia* item(qint64 id) const;
    void setHistory(base::History* history) { m_history = history; }
    int state() const { return m_state; }
    int offset() const { return m_offset; }
    bool isLoading() const { return !m_request.isFinished(); }

    void updateTile(qint64 id) override;

public slots:
    void reset();
    void onSearchTimeout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(int state, const QString& text);
    void addSentGifs();
    void addTile(base::CVGiphyMedia* media);
    void onResults(base::FoundGifs& found, const QString& query);
    void onFailed(const QString& requestName, const QString& error);

    base::Context* m_context;
    base::History* m_history = nullptr;
    int m_searchType = NoSearch;
    QString m_query;
    QString m_lastQuery;
    int m_offset = 0;
    // The results the service has for the query; -1 before its first answer.
    int m_totalCount = -1;
    AsyncOp m_request;
    int m_state = Initial;
    QTimer* m_searchTimer;
};

} // namespace cvd::gui
