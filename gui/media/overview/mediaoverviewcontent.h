#pragma once

#include "base/context/contextmember.h"
#include "base/history/historiesmanagersubscriber.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"

#include <QMap>

#include <map>
#include <memory>

class QAbstractScrollArea;

namespace cvd::base {
class HistoryMessage;
}

namespace cvd::gui {

class HistoryMedia;
class MediaOverviewItem;

// The tiles of one chat's media list of one type, newest first under day headers: photos and
// GIFs in justified rows, other media one row a message. Older media are asked for while the
// view is less than a page from the end of the list; an empty list shows the cat.
class MediaOverviewContent : public TileLayoutWidget,
                             public base::ContextMember,
                             public base::HistoriesManagerSubscriber
{
    Q_OBJECT

public:
    MediaOverviewContent(QWidget* parent, QAbstractScrollArea* scrollArea, base::Context* context);
    ~MediaOverviewContent() override;

    // Rebuilds the tiles from scratch for the history's list of the type; null clears.
    void setHistory(base::History* history, base::SharedMediaType mediaType);
    void clear();

    base::History* history() const { return m_history; }
    base::SharedMediaType mediaType() const { return m_mediaType; }
    // The tile of a message's media: a gallery's last photo.
    MediaOverviewItem* tileOf(base::HistoryMessage* message) const { return m_tiles.value(message); }
    QRect emptyRect() const { return m_emptyRect; }

    bool isHistoriesListener() const override { return true; }
    void onHistoryCleared(base::History* history) override;
    void onHistoryIdUpdated(quint64) override;
    void onContextChanged(base::Context* old) override;

    void onHistoryLoaded(base::History*) override {}
    void onHistoryLoadFailed(base::History*) override {}
    void onUnreadBarLoaded(base::History*) override {}
    void onLoadingChanged(base::History*) override {}
    void onMediaLoaded(base::History* history, base::SharedMediaType type) override;

public slots:
    void onScroll(int value);
    void onScrollRangeChanged(int min, int max);
    void onItemSelected(qint64 id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void appendTiles();
    void loadMoreIfNeeded();
    void subscribe(base::Context* context, bool on);

    QAbstractScrollArea* m_scrollArea;
    base::History* m_history = nullptr;
    base::SharedMediaType m_mediaType = base::SharedMediaType::Photos;
    QMap<base::HistoryMessage*, MediaOverviewItem*> m_tiles;
    QRect m_emptyRect;
    // The messages' media items the tiles show, one per message.
    std::map<base::HistoryMessage*, std::unique_ptr<HistoryMedia>> m_media;
    // Ids at or above this one were looked at since the last rebuild; 0 before the first.
    qint32 m_oldestSeen = 0;
};

} // namespace cvd::gui
