/*
 * Keeps one page and one view on display, building both lazily from registered factories and
 * caching them in arrays indexed by id. A change of page or view records the new id first, then
 * fetches the widget and ends in layoutScreen(), which computes the view rectangle and lets
 * placeChildren() show, hide and stack the children from those ids. Context callbacks pass the
 * current peer to the built views, and the audio bar's animated offset runs the same layout. The
 * slots are guarded pointers, so a widget deleted elsewhere reads as null and is built again on
 * demand.
 */
#include "gui/screens/mainscreen.h"

#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvpeerdata.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "gui/business/businessprofileview.h"
#include "gui/history/items/mediatrack.h"
#include "gui/media/audio/audioplayer.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/dummyview.h"
#include "gui/screens/mainmenu.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/callspage.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/pages/meetingspage.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/splitter.h"
#include "mmedia/player.h"

#include <QMap>
#include <QPainter>

namespace cvd::gui {

namespace {

// The map is created on the first call, so a factory can be registered during static
// initialization without depending on the order of translation units.
QMap<ViewId, MainScreen::ViewFactory>& viewFactories()
{
    static QMap<ViewId, MainScreen::ViewFactory> factories;
    return factories;
}

QMap<PageId, MainScreen::PageFactory>& pageFactories()
{
    static QMap<PageId, MainScreen::PageFactory> factories;
    return factories;
}

bool isTemporaryAccount()
{
    const base::AccountManager* accounts = base::AccountManager::instance();
    return accounts != nullptr && accounts->account() != nullptr && accounts->account()->isTemporary();
}

} // namespace

void MainScreen::setViewFactory(ViewId viewId, ViewFactory factory)
{
    // An empty function unregisters the id, after which hasViewFactory() answers false. A view
    // that was already built stays in its slot and keeps being returned by view().
    if (factory) {
        viewFactories().insert(viewId, std::move(factory));
    } else {
        viewFactories().remove(viewId);
    }
}

bool MainScreen::hasViewFactory(ViewId viewId)
{
    return viewFactories().contains(viewId);
}

void MainScreen::setPageFactory(PageId pageId, PageFactory factory)
{
    if (factory) {
        pageFactories().insert(pageId, std::move(factory));
    } else {
        pageFactories().remove(pageId);
    }
}

MainScreen::MainScreen(QWidget* window, base::Context* context)
    : AbstractScreen(window)
    , ContextMember(context)
    , m_menu(new MainMenu(this))
    , m_splitter(new Splitter(this, Splitter::SideBySide, nullptr, nullptr, px(6), 0))
    , m_audioBarOffset(easeOutCircular, [this] { layoutScreen(); })
{
    // The stored ratio is raised to the minimum: a saved 0.1 becomes 0.2, while 0.4 is kept.
    m_splitter->setRatio(qMax(config::mainSplitterRatio(), MinimumSplitterRatio));
    m_splitter->hide();
    connect(m_splitter, &Splitter::moved, this, [this] {
        config::setMainSplitterRatio(m_splitter->ratio());
        layoutScreen();
    });
    // Builds the placeholder at once, so the initial m_currentViewId has a widget behind it. This
    // also runs layoutScreen(), so the menu and splitter must exist by now.
    view(ViewId::Placeholder);
}

MainScreenPage* MainScreen::page(PageId pageId)
{
    // The range check must precede the array access, since the id is used directly as an index.
    if (int(pageId) < 0 || int(pageId) >= PageCount) {
        log(nullptr, LogLevel::Warn, 0, "mainscreen: unknown page id");
        return nullptr;
    }
    if (m_pages[size_t(pageId)]) {
        return m_pages[size_t(pageId)];
    }
    const auto entry = pageFactories().constFind(pageId);
    MainScreenPage* built = entry != pageFactories().cend() ? (*entry)(this) : nullptr;
    if (built == nullptr) {
        return nullptr;
    }
    built->hide();
    // Stored before initialize(), so a call to page() for the same id from inside it gets this
    // object instead of building a second one.
    m_pages[size_t(pageId)] = built;
    built->initialize();
    layoutScreen();
    return built;
}

bool MainScreen::hasViewArea() const
{
    const MainScreenPage* current = currentPage();
    return current != nullptr && current->hasViewArea();
}

MainScreenPage* MainScreen::currentPage() const
{
    // Reads the slot without building anything, so layout code can call it freely without causing
    // a page to be created.
    return m_currentPageId ? m_pages[size_t(*m_currentPageId)].data() : nullptr;
}

void MainScreen::setCurrentPage(PageId pageId)
{
    // An empty optional compares unequal to any id, so the very first call passes this test even
    // for the page with id 0.
    if (pageId == m_currentPageId) {
        return;
    }
    // Set before page() is called, because building a page runs layoutScreen(), which asks
    // currentPage() what to place.
    m_currentPageId = pageId;
    m_menu->setCurrentPage(pageId);
    MainScreenPage* current = page(pageId);
    if (current != nullptr && hasViewArea()) {
        // Only the page is handed to the splitter. The view beside it gets its geometry from
        // m_viewRect in placeChildren().
        m_splitter->setWidgets(current, nullptr);
    }
    updateSplitterVisibility();
    // In the compact layout an open view would keep the new page hidden, so the placeholder is
    // made current. showView() does the layout itself in that case.
    if (isCompact() && m_currentViewId != ViewId::Placeholder) {
        showView(ViewId::Placeholder, false, true);
    } else {
        layoutScreen();
    }
}

void MainScreen::updateSplitterVisibility()
{
    if (!isCompact() && hasViewArea()) {
        m_splitter->showAndRaise();
    } else {
        m_splitter->hide();
    }
}

MainScreen::~MainScreen() = default;

BusinessProfileView* MainScreen::businessProfileView()
{
    return qobject_cast<BusinessProfileView*>(view(ViewId::BusinessProfile));
}

AbstractView* MainScreen::view(ViewId viewId)
{
    // View ids start at 1, unlike page ids, so slot 0 of m_views stays empty.
    if (int(viewId) < 1 || int(viewId) >= ViewCount) {
        log(nullptr, LogLevel::Warn, 0, "mainscreen: unknown view id");
        return nullptr;
    }
    if (m_views[size_t(viewId)]) {
        return m_views[size_t(viewId)];
    }
    AbstractView* built = nullptr;
    // The registered factory is looked up first, so it takes precedence over the built-in
    // DummyView for the placeholder.
    if (const auto factory = viewFactories().constFind(viewId); factory != viewFactories().cend()) {
        built = (*factory)(this);
    } else if (viewId == ViewId::Placeholder) {
        built = new DummyView(this);
    }
    if (built == nullptr) {
        return nullptr;
    }
    built->hide();
    // The slot is filled before layoutScreen() below, which places just the views found in
    // m_views.
    m_views[size_t(viewId)] = built;
    // A view with a back button returns to the previous one.
    if (built->metaObject()->indexOfSignal("backClicked()") >= 0) {
        connect(built, SIGNAL(backClicked()), this, SLOT(undoView()));
    }
    // onActivePeerChanged() reaches only the views that exist at that moment, so one built later
    // has to be given the current peer here.
    if (context() != nullptr) {
        built->setPeer(model()->peer(context()->currentPeerId()));
    }
    layoutScreen();
    return built;
}

// Switches views in a fixed order: the old one is remembered, captured and hidden, then the next
// one is prepared, raised and shown. Asking for the view already current just refocuses it and
// lays out again, leaving the back stack alone.
void MainScreen::showView(ViewId viewId, bool fromHistory, bool animate)
{
    const ViewId previous = m_currentViewId;
    m_currentViewId = viewId;
    if (previous == viewId) {
        if (AbstractView* current = m_views[size_t(viewId)]) {
            current->setFocus(Qt::OtherFocusReason);
        }
        layoutScreen();
        return;
    }
    if (previous == ViewId::History) {
        // The chat's GIFs stop with it.
        mmedia::Player::instance()->releaseAnimations();
    }
    AbstractView* old = m_views[size_t(previous)].data();
    AbstractView* next = view(viewId);
    // The newest entry is at the front, so a fifth one pushes out the oldest. Views reached by
    // going back do not record the one they replace; otherwise two views would keep returning to
    // each other.
    if (!fromHistory && old != nullptr && old->keepsHistory()) {
        m_viewHistory.prepend(previous);
        while (m_viewHistory.size() > BackStackLimit) {
            m_viewHistory.removeLast();
        }
    }
    if (next != nullptr) {
        // In the compact layout, going back or to the placeholder slides from the left and opening
        // anything else from the right. In the wide layout, leaving the chat also slides from the
        // left, so chat to profile does so there but comes from the right when compact.
        int direction = CVAnimatedWidget::FromRight;
        if (isCompact()) {
            if (viewId == ViewId::Placeholder || fromHistory) {
                direction = CVAnimatedWidget::FromLeft;
            }
        } else if (previous == ViewId::History || fromHistory) {
            direction = CVAnimatedWidget::FromLeft;
        }
        QPixmap snapshot;
        if (old != nullptr) {
            old->cancelAnimation();
            // The picture has to be taken before hide() below. Without one, the next view fades in
            // instead of sliding.
            if (animate && old->isVisible()) {
                snapshot = old->grab();
            }
            old->onHide();
            old->hide();
            if (old->deleteWhenLeft()) {
                // The slot is cleared at once because deleteLater() leaves the object alive until
                // the event loop runs, and view() would meanwhile return the dying widget.
                m_views[size_t(previous)] = nullptr;
                old->deleteLater();
            }
        }
        // Here the page takes the whole area, so no view is shown and the peer is deselected
        // instead. m_currentViewId is already Placeholder, so an onActivePeerChanged(nullptr)
        // arising from this call takes the early return in showView().
        if (isCompact() && viewId == ViewId::Placeholder) {
            if (context() != nullptr) {
                context()->setCurrentPeer(base::PeerId());
            }
        } else {
            next->cancelAnimation();
            next->prepareToShow();
            next->setCompact(isCompact());
            next->raise();
            if (!animate) {
                next->show();
            } else if (snapshot.isNull()) {
                next->showAnimated(QPixmap(), FadeMs);
            } else {
                next->slideTo(snapshot, direction, SlideMs);
            }
            next->setFocus(Qt::OtherFocusReason);
            // Focus given to the screen itself is passed on to the view now shown.
            setFocusProxy(next);
        }
    }
    layoutScreen();
}

void MainScreen::undoView()
{
    if (m_viewHistory.isEmpty()) {
        showView(ViewId::Placeholder, false, true);
        return;
    }
    // With [Profile, History] on the stack, this shows Profile and leaves [History]. Passing true
    // for fromHistory keeps the view being left off the stack.
    showView(m_viewHistory.takeFirst(), true, true);
}

void MainScreen::showHistory(base::CVPeerData* peer)
{
    if (AbstractView* history = view(ViewId::History)) {
        history->setPeer(peer);
        showView(ViewId::History, false, true);
        // Also a chat already open, as one a notification opens, shows its newest message.
        history->showMessage(AbstractView::NewestMessage);
    }
    // A page without a view area would leave the chat hidden, since placeChildren() shows views
    // only beside or in turn with a page that has one.
    if (!hasViewArea()) {
        setCurrentPage(PageId::Chats);
    }
}

void MainScreen::showHistoryAt(const base::PeerId& peer, qint32 messageId)
{
    if (context() == nullptr) {
        return;
    }
    context()->setCurrentPeer(peer, true);
    AbstractView* history = view(ViewId::History);
    // The context may not have taken the peer. Going on would then scroll another peer's chat to
    // this message id.
    if (history == nullptr || context()->currentPeerId() != peer) {
        return;
    }
    showView(ViewId::History, false, true);
    // Comes after the peer change, because onActivePeerChanged() scrolls the same view to its
    // newest message and would override this position.
    history->showMessage(messageId);
    history->setFocus(Qt::OtherFocusReason);
}

void MainScreen::openCallsPage()
{
    // The tab is chosen before the page becomes current, so the page does not first appear on
    // another tab. For an unregistered page the cast yields null and the tab step is skipped.
    if (auto* calls = qobject_cast<PageCalls*>(page(PageId::Calls))) {
        calls->setTab(PageCalls::UpcomingTab);
    }
    setCurrentPage(PageId::Calls);
}

void MainScreen::openMeetingsPage(int tab)
{
    if (auto* meetings = qobject_cast<PageMeetings*>(page(PageId::Meetings))) {
        meetings->showTab(tab);
    }
    setCurrentPage(PageId::Meetings);
}

void MainScreen::showProfile(base::CVPeerData* peer, bool reset)
{
    if (AbstractView* profile = view(ViewId::Profile)) {
        // Clearing the peer first makes the following setPeer() a change even when the profile
        // already held this peer.
        if (reset) {
            profile->setPeer(nullptr);
        }
        profile->setPeer(peer);
        showView(ViewId::Profile, false, true);
    }
}

void MainScreen::showMediaOverview(base::CVPeerData* peer, base::SharedMediaType kind)
{
    if (peer == nullptr && context() != nullptr) {
        peer = model()->peer(context()->currentPeerId());
    }
    if (peer == nullptr || context() == nullptr) {
        log(nullptr, LogLevel::Error, 0, "mainscreen: null peer");
        return;
    }
    // The peer becomes current before the view is requested, because view() gives a newly built
    // view the context's current peer and no setPeer() call follows here.
    context()->setCurrentPeer(peer->peerId(), false);
    AbstractView* overview = view(ViewId::MediaOverview);
    if (overview == nullptr) {
        return;
    }
    // The view lives in the media viewers' folder; it is told its list by name.
    QMetaObject::invokeMethod(overview, "setFilter", Q_ARG(cvd::base::SharedMediaType, kind));
    if (!overview->isCurrent()) {
        showView(ViewId::MediaOverview, false, true);
    }
}

AudioPlayer* MainScreen::audioBar() const
{
    return m_audioBar;
}

void MainScreen::showAudioPlayer(const QSharedPointer<mmedia::MediaTrack>& track)
{
    if (!m_audioBar) {
        m_audioBar = new AudioPlayer(this, context());
        m_audioBar->hide();
        // Hiding only starts the slide back to 0. layoutScreen() clears the track and hides the
        // bar once the offset has finished there; the current view is raised so that the bar moves
        // beneath it.
        connect(m_audioBar, &AudioPlayer::hideMe, this, [this] {
            m_audioBarOffset.animate(m_audioBarOffset.value(), 0, SlideMs);
            if (AbstractView* current = m_views[size_t(m_currentViewId)]) {
                current->raise();
            }
        });
    }
    m_audioBar->setTrack(track);
    if (!m_audioBar->isVisible() && track) {
        m_audioBar->show();
        // Started before layoutScreen() below, which would take a finished offset of 0 as a closed
        // bar, drop the new track and hide the bar again.
        m_audioBarOffset.animate(m_audioBarOffset.value(), m_audioBar->height(), SlideMs);
        if (AbstractView* current = m_views[size_t(m_currentViewId)]) {
            current->raise();
        }
    }
    layoutScreen();
}

void MainScreen::dropAudioBar()
{
    // The member is cleared and the connection cut before the bar is touched, so a hideMe signal
    // during the teardown cannot start another slide. The offset is then reset without animation,
    // ready for the next bar.
    if (AudioPlayer* bar = m_audioBar) {
        m_audioBar = nullptr;
        bar->disconnect(this);
        bar->setTrack({});
        delete bar;
    }
    m_audioBarOffset.setValue(0);
}

base::SharedMediaType MainScreen::visibleMediaOverviewKind() const
{
    const AbstractView* overview = m_views[size_t(ViewId::MediaOverview)];
    return overview != nullptr && overview->isVisible()
               ? overview->property("filter").value<base::SharedMediaType>()
               : base::SharedMediaType::Photos;
}

void MainScreen::setMenuCounters(int chats, int visits, int channels, int others)
{
    m_counters = {chats, visits, channels, others};
    m_menu->setCounter(PageId::Chats, chats);
    m_menu->setCounter(PageId::Visits, visits);
    m_menu->setCounter(PageId::Channels, channels);
    m_menu->setOrganizationsCounter(others);
}

void MainScreen::prepareToShow()
{
    // Chats is chosen on the first showing only; later showings keep the page the user left.
    if (!m_currentPageId) {
        setCurrentPage(PageId::Chats);
    }
    if (AbstractView* current = m_views[size_t(m_currentViewId)]) {
        current->prepareToShow();
    }
    layoutScreen();
}

// Pages, views and the current ids survive hiding. The audio bar, the recipient overlay and the
// back stack do not.
void MainScreen::onHidden()
{
    dropAudioBar();
    for (const QPointer<AbstractView>& built : m_views) {
        if (built) {
            built->onScreenHidden();
        }
    }
    dropRecipientOverlay();
    m_viewHistory.clear();
}

void MainScreen::setLayoutMode(int mode)
{
    m_viewHistory.clear();
    for (const QPointer<AbstractView>& built : m_views) {
        if (built) {
            // Mode 1 is the compact layout. The calls below use isCompact(), which reads
            // windowLayoutMode() and not this argument, so the window must already report the new
            // mode.
            built->setCompact(mode == 1);
        }
    }
    layoutScreen();
    updateSplitterVisibility();
}

void MainScreen::onContextCleared()
{
    onHidden();
}

void MainScreen::onActivePeerChanged(base::CVPeerData* peer, bool)
{
    if (peer != nullptr) {
        if (AbstractView* history = view(ViewId::History)) {
            history->setPeer(peer);
            history->showMessage(AbstractView::NewestMessage);
            showView(ViewId::History, false, true);
            // Once shown: a hidden view cannot take the focus, and the keyboard goes on writing.
            history->setFocus(Qt::OtherFocusReason);
        }
    } else {
        showView(ViewId::Placeholder, false, true);
        // Cleared after showView(), which may itself have just pushed the view being left; the
        // entries belong to the chat that was closed.
        m_viewHistory.clear();
    }
    for (size_t id = 0; id < m_views.size(); ++id) {
        // With a peer, the history view is skipped because it received the peer above, before it
        // was scrolled. Without one, each built view is cleared, the history view included.
        if (m_views[id] && !(peer != nullptr && id == size_t(ViewId::History))) {
            m_views[id]->setPeer(peer);
        }
    }
    layoutScreen();
}

void MainScreen::onPeerClickCallbackChanged(bool set)
{
    if (!set) {
        dropRecipientOverlay();
        if (AbstractView* current = m_views[size_t(m_currentViewId)]) {
            current->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    beginRecipientChoice();
}

void MainScreen::beginRecipientChoice()
{
    // The recipient is picked from the chat list, so it must be the current page; in the compact
    // layout the view is also put away to uncover it.
    setCurrentPage(PageId::Chats);
    const auto* window = qobject_cast<const MainWindow*>(parentWidget());
    if (isCompact()) {
        showView(ViewId::Placeholder, false, true);
    } else if (window != nullptr && window->currentScreenId() == ScreenId::Call) {
        // The chat beside a call: the chats to choose from are on this screen.
        const calls::CallsManager* calls = calls::CallsManager::instance();
        base::CVAppManager* manager = base::CVAppManager::instance();
        if (calls != nullptr && manager != nullptr) {
            manager->activateContext(calls->currentCall().organizationId(), base::PeerId(), false);
        }
        UiFacade::instance()->showScreen(ScreenId::Main);
    }
    // A second request while the overlay is up reuses it, which keeps the closed signal connected
    // once. Closing the overlay abandons the choice by clearing the callback.
    if (!m_recipientOverlay) {
        m_recipientOverlay = new OverlayLayer(this, false);
        connect(m_recipientOverlay, &OverlayLayer::closed, this, [this] {
            if (context() != nullptr) {
                context()->clearPeerClickCallback();
            }
        });
    }
    m_recipientOverlay->setText(tr("Choose recipient.."));
    layoutScreen();
}

void MainScreen::dropRecipientOverlay()
{
    // Disconnected before close(), so that taking the overlay down from here does not count as the
    // user closing it and clear the context's callback.
    if (OverlayLayer* overlay = m_recipientOverlay) {
        m_recipientOverlay = nullptr;
        overlay->disconnect(this);
        overlay->close();
        overlay->deleteLater();
    }
}

void MainScreen::onPeerInfoUpdated(quint64)
{
    for (const QPointer<AbstractView>& built : m_views) {
        if (built) {
            built->update();
        }
    }
}

void MainScreen::onCallStateChanged(CallStates state)
{
    if (state == CallStates::DISCONNECTING && m_recipientOverlay) {
        m_recipientOverlay->fadeOut();
    }
}

QRect MainScreen::menuRect() const
{
    // A temporary account has no menu. The null rectangle has width 0, so contentRect() then
    // starts at the left edge; otherwise, at a scale of 1, a screen 1000 wide leaves 912 for
    // content.
    return isTemporaryAccount() ? QRect() : QRect(0, 0, px(MenuWidth), height());
}

QRect MainScreen::contentRect() const
{
    // The audio bar pushes the page and view down while it shows or slides.
    const int offset = m_audioBar ? m_audioBarOffset.value() : 0;
    return rect().adjusted(menuRect().width(), offset, 0, 0);
}

void MainScreen::layoutScreen()
{
    m_menu->setGeometry(menuRect());
    const QRect content = contentRect();
    QWidget* current = currentPage();
    if (current != nullptr && !isCompact() && hasViewArea()) {
        // The page may take from px(250) up to half the content: 456 of 912.
        m_splitter->setFirstSizeRange(px(MinimumPageWidth), int(content.width() * 0.5f));
        m_splitter->setArea(content);
        // The page's geometry is read after setArea(), so the view follows the new split.
        // QRect::right() is the last column inside, hence the 1: a page at 88 with width 300 ends
        // at 387 and the view starts at 388.
        m_viewRect = QRect(QPoint(current->geometry().right() + 1, content.top()), content.bottomRight());
    } else {
        m_splitter->setFirstSizeRange(-1, -1);
        if (current != nullptr) {
            current->setGeometry(content);
        }
        m_viewRect = content;
    }
    placeChildren();
    // placeChildren() raises the page and view, so the splitter, audio bar and overlay are raised
    // after it, in that order, to stay on top.
    m_splitter->raise();
    if (AudioPlayer* bar = m_audioBar) {
        if (m_audioBarOffset.isFinished() && m_audioBarOffset.value() == 0) {
            bar->setTrack({});
            bar->hide();
        } else {
            // The bar sits directly above the content. With a height of 40 and an offset of 10 its
            // top is at -30, so it slides in as the offset grows.
            bar->setGeometry(content.left(), content.top() - bar->height(), content.width(), bar->height());
            bar->raise();
        }
    }
    if (m_recipientOverlay) {
        // Without a view area beside the page the overlay gets an empty rectangle, so it does not
        // cover the chats being chosen from.
        m_recipientOverlay->setGeometry(!isCompact() && hasViewArea() ? m_viewRect : QRect());
        m_recipientOverlay->raise();
    }
}

void MainScreen::placeChildren()
{
    QWidget* current = currentPage();
    const bool viewArea = hasViewArea();
    const bool placeholder = m_currentViewId == ViewId::Placeholder;
    for (const QPointer<MainScreenPage>& built : m_pages) {
        if (built && built != current) {
            built->hide();
        }
    }
    if (current != nullptr) {
        // In the compact layout a page with a view area shows only while the placeholder is
        // current, and the views below use the opposite test, so the two take turns.
        const bool shown = !viewArea || !isCompact() || placeholder;
        // While the screen itself is animating, visibility is left alone; geometry and stacking
        // are still updated.
        if (isIdle()) {
            current->setVisible(shown);
        }
        current->raise();
    }
    for (size_t id = 0; id < m_views.size(); ++id) {
        AbstractView* built = m_views[id];
        if (built == nullptr) {
            continue;
        }
        built->setGeometry(m_viewRect);
        const bool shown = viewArea && id == size_t(m_currentViewId) && !(isCompact() && placeholder);
        if (!shown) {
            built->hide();
        } else if (isIdle()) {
            // A view in the middle of its own animation is not shown from here, which would cut
            // into the transition showView() started.
            if (built->isHidden() && built->isIdle()) {
                built->show();
            }
            built->raise();
        }
    }
}

// Sets visibility outright, without the idle checks of placeChildren(), but by the same rules for
// page and view; a change to those rules has to be made in both.
void MainScreen::showChildren()
{
    m_menu->setVisible(context() != nullptr && !context()->isTemporary());
    const bool viewArea = hasViewArea();
    const bool placeholder = m_currentViewId == ViewId::Placeholder;
    for (size_t id = 0; id < m_views.size(); ++id) {
        AbstractView* built = m_views[id];
        if (built == nullptr) {
            continue;
        }
        if (id == size_t(m_currentViewId) && viewArea) {
            if (!(isCompact() && placeholder)) {
                built->prepareToShow();
                built->show();
            }
        } else {
            built->hide();
        }
    }
    QWidget* current = currentPage();
    for (const QPointer<MainScreenPage>& built : m_pages) {
        if (built) {
            built->setVisible(built == current && (!isCompact() || placeholder || !viewArea));
        }
    }
    if (m_recipientOverlay) {
        m_recipientOverlay->show();
    }
    updateSplitterVisibility();
}

void MainScreen::resizeEvent(QResizeEvent*)
{
    layoutScreen();
}

void MainScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // White is painted only when no animation frame was drawn, as it would cover that frame.
    if (!paintAnimation(painter)) {
        painter.fillRect(rect(), Qt::white);
    }
}

} // namespace cvd::gui
