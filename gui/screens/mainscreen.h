#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "base/history/sharedmediatype.h"
#include "base/objects/peerid.h"
#include "gui/screens/abstractscreen.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/pageid.h"
#include "gui/screens/viewid.h"
#include "gui/widgets/animatedvalue.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>

#include <array>
#include <functional>
#include <optional>

namespace cvd::mmedia {
class MediaTrack;
}

namespace cvd::gui {

class AbstractView;
class BusinessProfileView;
class AudioPlayer;
class MainMenu;
class MainScreenPage;
class Splitter;

// The main screen: the signed-in workspace of one organization context: the current page and, beside it
// behind a draggable splitter, the current view, with a short back stack of the views left. In the
// compact layout the page and the view take the whole area in turns. While a recipient is being
// chosen (forwarding, sharing a contact) the view area says so and the chats page shows.
class MainScreen : public AbstractScreen, public base::ContextMember, public calls::CallWatcher
{
    Q_OBJECT

public:
    static constexpr int ViewCount = int(ViewId::BusinessProfile) + 1;
    static constexpr int BackStackLimit = 4;
    static constexpr int SlideMs = 300;
    static constexpr int FadeMs = 250;

    // The views but the placeholder live in other folders and are registered at start-up; the
    // placeholder is the screen's own unless a factory replaces it.
    using ViewFactory = std::function<AbstractView*(MainScreen* screen)>;
    static void setViewFactory(ViewId viewId, ViewFactory factory);
    // Whether the program shows that view: controls that open it are hidden until it does.
    static bool hasViewFactory(ViewId viewId);
    // The pages are registered the same way; a page with a view area shares the screen with the
    // current view.
    static constexpr int PageCount = int(PageId::Calendar) + 1;
    using PageFactory = std::function<MainScreenPage*(MainScreen* screen)>;
    static void setPageFactory(PageId pageId, PageFactory factory);

    static constexpr int MenuWidth = 88;
    static constexpr int MinimumPageWidth = 250;
    static constexpr float MinimumSplitterRatio = 0.2f;

    struct MenuCounters
    {
        int chats = 0;
        int visits = 0;
        int channels = 0;
        int others = 0;
    };

    MainScreen(QWidget* window, base::Context* context);
    ~MainScreen() override;

    void prepareToShow() override;
    void onHidden() override;
    bool isStartupScreen() const override { return false; }
    int state() const override { return int(m_currentViewId); }
    void setLayoutMode(int mode) override;

    // The built page of an id, built on demand and initialized once; null for unregistered pages.
    MainScreenPage* page(PageId pageId);
    MainScreenPage* chatsPage() { return page(PageId::Chats); }
    // The calls page on its first tab.
    void openCallsPage();
    // The meetings page on a tab (0 upcoming, 1 previous, 2 invitations).
    void openMeetingsPage(int tab);
    MainMenu* menu() const { return m_menu; }
    void setCurrentPage(PageId pageId);
    // None until the first page shows.
    std::optional<PageId> currentPageId() const { return m_currentPageId; }
    bool hasViewArea() const;
    Splitter* splitter() const { return m_splitter; }
    // The rectangle the views get.
    QRect viewRect() const { return m_viewRect; }

    // The built view of an id, built on demand; null for unknown ids and unregistered views.
    AbstractView* view(ViewId viewId);
    // The business profile view, made on first use by its registered factory.
    BusinessProfileView* businessProfileView();
    void showView(ViewId viewId, bool fromHistory, bool animate);
    ViewId currentViewId() const { return m_currentViewId; }
    const QList<ViewId>& viewHistory() const { return m_viewHistory; }
    // The chat of the peer, scrolled to its newest message (the history view), with the chats page
    // when the current page has no view area; its profile (the profile view).
    void showHistory(base::CVPeerData* peer);
    // The peer becomes the current one and its chat scrolls to the message, which it marks.
    void showHistoryAt(const base::PeerId& peer, qint32 messageId);
    void showProfile(base::CVPeerData* peer, bool reset);
    // The shared media of the peer's chat (the current one for null) of one list (the media overview).
    void showMediaOverview(base::CVPeerData* peer, base::SharedMediaType kind);
    // The list the media overview shows while it is built and visible, else Photos.
    base::SharedMediaType visibleMediaOverviewKind() const;
    // The audio bar, made on the first track and slid in above the page and view, takes the track.
    void showAudioPlayer(const QSharedPointer<mmedia::MediaTrack>& track);
    AudioPlayer* audioBar() const;
    int audioBarOffset() const { return m_audioBarOffset.value(); }
    void setMenuCounters(int chats, int visits, int channels, int others);
    const MenuCounters& menuCounters() const { return m_counters; }
    OverlayLayer* recipientOverlay() const { return m_recipientOverlay; }

    void onContextCleared() override;
    void onActivePeerChanged(base::CVPeerData* peer, bool opened) override;
    void onPeerClickCallbackChanged(bool set) override;
    void onPeerInfoUpdated(quint64 peerKey) override;
    void onCallStateChanged(CallStates state) override;

public slots:
    void layoutScreen();
    void undoView();

protected:
    void showChildren() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isCompact() const { return windowLayoutMode() == 1; }
    // The built page of the current id; null before the first page and for an unregistered one.
    MainScreenPage* currentPage() const;
    QRect menuRect() const;
    QRect contentRect() const;
    void beginRecipientChoice();
    void dropRecipientOverlay();
    void updateSplitterVisibility();
    void placeChildren();
    void dropAudioBar();

    std::optional<PageId> m_currentPageId;
    ViewId m_currentViewId = ViewId::Placeholder;
    MainMenu* m_menu;
    std::array<QPointer<MainScreenPage>, PageCount> m_pages;
    Splitter* m_splitter;
    QRect m_viewRect;
    QList<ViewId> m_viewHistory;
    std::array<QPointer<AbstractView>, ViewCount> m_views;
    AnimatedValue<int> m_audioBarOffset;
    QPointer<AudioPlayer> m_audioBar;
    QPointer<OverlayLayer> m_recipientOverlay;
    MenuCounters m_counters;
};

} // namespace cvd::gui
