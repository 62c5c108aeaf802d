/*
 * Shows one chat at a time: its rows in a scroll area, with the title bar above, the message input
 * below, and the bars and buttons that come and go around them. setPeer switches chats: it saves
 * the old draft, gets the new History from the context's model and hands it to the input and the
 * rows. Later changes arrive through the on... callbacks, several of which first compare their
 * subject with m_peer or m_history. Geometry runs in two steps, adjustLayout for the widgets and
 * then layoutRows, which needs the scroll area's new width. The title bar and the input come from
 * factories and may be null.
 */
#include "gui/history/historyview.h"

#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/filesuploadtask.h"
#include "base/files/filetasksmanager.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/abstractmessageinput.h"
#include "gui/history/chatmembersselector.h"
#include "gui/history/conferencecallsmenu.h"
#include "gui/history/historycontent.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/jumptobottombutton.h"
#include "gui/history/reportspambar.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/textbutton.h"
#include "mmedia/mediatrackbase.h"
#include "mmedia/player.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace cvd::gui {

// Keeps the local regular files and drops the rest without an error: a drag of one file, one
// folder and one web address gives a list of one path. Null data or data without URLs gives an
// empty list, which dropEvent takes as a refusal.
QStringList HistoryView::droppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}

namespace {

// A local static is constructed at the first call, so a factory can be registered during static
// initialisation whatever the order of the translation units. Until then it is an empty function,
// which build() tests before calling.
HistoryView::TitleBarFactory& titleBarFactory()
{
    static HistoryView::TitleBarFactory factory;
    return factory;
}

HistoryView::MessageInputFactory& messageInputFactory()
{
    static HistoryView::MessageInputFactory factory;
    return factory;
}

} // namespace

// Has to be called before a view is constructed: build() asks for the factory once, and a view
// made without a title bar never gets one later.
void HistoryView::setTitleBarFactory(TitleBarFactory factory)
{
    titleBarFactory() = std::move(factory);
}

void HistoryView::setMessageInputFactory(MessageInputFactory factory)
{
    messageInputFactory() = std::move(factory);
}

HistoryView::HistoryView(MainScreen* screen)
    : AbstractView(screen)
{
    build();
}

HistoryView::HistoryView(QWidget* parent, MainScreen* screen)
    : AbstractView(parent, screen)
{
    build();
}

HistoryView::HistoryView(QWidget* parent, base::Context* context)
    : AbstractView(parent, context)
{
    build();
}

HistoryView::~HistoryView() = default;

// The common body of the three constructors. The view works without a title bar or an input, so
// the rest of the class tests both pointers before use; the other widgets made here are used
// without a test.
void HistoryView::build()
{
    if (titleBarFactory()) {
        m_titleBar = titleBarFactory()(this);
    }
    m_scrollArea = new ScrollArea(this, ScrollArea::NoAutoShow);
    m_content = new HistoryContent(this, m_scrollArea);
    m_spamBar = new ReportSpamBar(this);
    m_spamBar->hide();
    m_toBottom = new JumpToBottomButton(this);
    m_toBottom->hide();
    if (messageInputFactory()) {
        m_input = messageInputFactory()(this);
    }
    // The counts in the two labels below are overwritten by onSelectionChanged before the buttons
    // are shown.
    const StyleFont buttonFont(px(13), 0, 1);
    m_forward = new FlatButton(this, tr("Forward 99"), guiStyle().color(ColorSlot::Accent), px(20), px(9),
                               buttonFont, true);
    m_delete = new FlatButton(this, tr("Delete 99"), guiStyle().color(ColorSlot::Accent), px(20), px(9),
                              buttonFont, true);
    m_cancel = new TextButton(this, tr("Cancel"), 0, guiStyle().color(ColorSlot::Accent),
                              guiStyle().color(ColorSlot::Accent), StyleFont(px(14), 0, 0));
    m_cancel->setHoverColor(guiStyle().color(ColorSlot::LightGreyText));
    // The list type is spelled out because the three pointers have different types, from which a
    // braced list cannot deduce a common one.
    for (QWidget* button : std::initializer_list<QWidget*>{m_forward, m_delete, m_cancel}) {
        button->hide();
    }
    m_joinButton =
        new FlatButton(this, QString(), guiStyle().color(ColorSlot::White), px(20), px(9), buttonFont, true);
    m_joinButton->setSquareSides(FlatButton::SquareLeft | FlatButton::SquareRight);
    m_joinButton->hide();
    connect(m_joinButton, &FlatButton::clicked, this, &HistoryView::joinOrStart);
    connect(m_forward, &FlatButton::clicked, m_content, &HistoryContent::forwardAction);
    connect(m_delete, &FlatButton::clicked, m_content, &HistoryContent::deleteAction);
    connect(m_cancel, &TextButton::clicked, m_content, &HistoryContent::deselectAction);
    connect(m_content, &HistoryContent::selectionChanged, this, &HistoryView::onSelectionChanged);
    connect(m_spamBar, &ReportSpamBar::clicked, this, &HistoryView::reportSpam);
    connect(m_spamBar, &ReportSpamBar::closed, this, &HistoryView::dismissSpamBar);
    connect(m_toBottom, &JumpToBottomButton::clicked, this, &HistoryView::scrollToBottom);
    // Both signals matter, since updateToBottomButton works on the maximum minus the value:
    // scrolling changes the value, while added or removed rows can change the maximum and leave
    // the value alone.
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &HistoryView::updateToBottomButton);
    connect(bar, &QScrollBar::rangeChanged, this, &HistoryView::updateToBottomButton);
    m_members = new ChatMembersSelector(this, context());
    m_members->adjustToContent();
    m_members->hide();
    if (m_titleBar != nullptr) {
        m_titleBar->hide();
        connect(m_titleBar, &AbstractHistoryTitleBar::backClicked, this, &HistoryView::backClicked);
        connect(m_titleBar, &AbstractHistoryTitleBar::searchClicked, this, &HistoryView::onSearch);
        connect(m_titleBar, &AbstractHistoryTitleBar::peerDetailsRequested, this,
                &HistoryView::showPeerDetails);
        connect(m_titleBar, &AbstractHistoryTitleBar::peerDetailsHidden, this, &HistoryView::hidePeerDetails);
        // A view built on a context of its own has no main screen, hence no chats page whose
        // search could check the button.
        if (MainScreen* screen = mainScreen()) {
            if (auto* chats = qobject_cast<PageChats*>(screen->chatsPage())) {
                connect(chats, &PageChats::messagesSearchModeChanged, m_titleBar,
                        &AbstractHistoryTitleBar::setSearchChecked);
            }
        }
    }
    if (MainScreen* screen = mainScreen()) {
        if (auto* chats = qobject_cast<PageChats*>(screen->chatsPage())) {
            // What the search in the chat found stays marked while that search is open.
            connect(chats, &PageChats::chatMessageOpened, this,
                    [this](base::CVPeerData* chat, qint32 id, const QString& query) {
                        // The chat is compared when the signal arrives, so a message opened in a
                        // chat other than the one shown marks nothing here.
                        if (chat == m_peer) {
                            m_content->markFound(id, query);
                        }
                    });
            // The content is also the receiver, so Qt drops the connection when it is destroyed
            // and the captured pointer is not used after that.
            connect(chats, &PageChats::messagesSearchModeChanged, m_content,
                    [content = m_content] { content->markFound(-1, {}); });
        }
    }
    buildCalls();
    // Set before the proxy: a focus policy set on a widget passes to its focus proxy.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    if (m_input != nullptr) {
        m_input->hide();
        connect(m_input, &AbstractMessageInput::heightChanged, this, &HistoryView::adjustLayout);
        connect(m_input, &AbstractMessageInput::unhandledNavigationKey, this,
                &HistoryView::navigationKeyHandler);
        connect(m_input, &AbstractMessageInput::messageAreaFocusIn, m_content,
                &HistoryContent::resetTextSelection);
        // Focus given to the view or to the scroll area lands in the input, so typing works at
        // once. The scrolling keys the input has no use for come back through
        // unhandledNavigationKey.
        m_scrollArea->setFocusProxy(m_input);
        setFocusProxy(m_input);
    }
    // The rows cover the viewport and paint themselves at the scroll bar's value: the chat's height
    // is bound to no widget's.
    m_content->setParent(m_scrollArea->viewport());
    m_content->setAutoFillBackground(true);
    // Needed after setParent, which hides the widget it moves.
    m_content->show();
    // The list of the rows is what a reader names; the scroll area around it is a plain filler.
    m_content->setAccessibleName(tr("Messages"));
    setAcceptDrops(true);
}

bool HistoryView::isGiphyBrowserVisible() const
{
    return m_input != nullptr && m_input->isGiphyBrowserVisible();
}

// The height also decides whether there is a title strip at all: at 0 adjustLayout leaves
// m_titleRect null, and showChildren, setPeer and paintEvent read a null rectangle as no strip.
int HistoryView::titleHeight() const
{
    // A view of its own context sits in a call screen's chat panel.
    if (mainScreen() != nullptr) {
        return px(MainTitleHeight);
    }
    return context() != nullptr ? px(CallTitleHeight) : 0;
}

// Places the widgets from the outside in: the title strip first, then what hangs below it, then
// the input and the join button at the bottom, and the scroll area in what remains. It does not
// lay out the rows, so a caller that changes the width must run layoutRows afterwards.
void HistoryView::adjustLayout()
{
    const int w = width();
    const int h = height();
    // With no chat the scroll area takes the full height, and m_titleRect keeps its last value;
    // paintEvent therefore tests m_history before it draws the strip.
    if (m_history == nullptr) {
        m_scrollArea->setGeometry(1, 0, w - 3, h);
        return;
    }
    const int title = titleHeight();
    if (title > 0) {
        m_titleRect = QRect(1, 0, w - 1, title);
        if (m_titleBar != nullptr) {
            m_titleBar->setGeometry(m_titleRect);
            // The selection buttons occupy the same strip, and a layout can run while messages are
            // selected, so the bar must not come back until the count is 0.
            m_titleBar->setVisible(m_content->selectedCount() == 0);
        }
    }
    const int bottom = m_titleRect.bottom();
    const int th = m_titleRect.height();
    placeCallControls(bottom);
    m_spamBar->setGeometry(1, bottom + 2, w - 1, px(ReportSpamBar::BarHeight));
    m_spamBar->raise();
    // For a title 50 pixels high, bottom is 49, paintEvent draws the separator at 50 and the rows
    // start at 51. The spam bar, when wanted, pushes them down by its own height.
    int top = th + 1;
    if (showsReportSpamBar()) {
        top += px(ReportSpamBar::BarHeight);
    }
    m_joinButton->setSize(w - 1, m_joinButton->height());
    m_joinButton->raise();
    // isVisibleTo rather than isVisible: prepareToShow lays the view out before it is on screen,
    // when isVisible would be false for the button and no room would be kept for it.
    const int reserve = m_joinButton->isVisibleTo(this) ? m_joinButton->height() : 0;
    if (m_readOnly || m_input == nullptr) {
        m_joinButton->move(1, h - m_joinButton->height());
        m_scrollArea->setGeometry(1, top, w - 3, h - reserve - top);
    } else {
        const int inputHeight = m_input->height();
        m_input->setGeometry(1, h - inputHeight, w - 1, inputHeight);
        m_joinButton->move(1, h - m_joinButton->height() - inputHeight);
        // The extra pixel is the separator paintEvent draws above the input. With h 600, an input
        // of 50, top 51 and no join button, the area is 498 high and covers 51 to 548; the line is
        // at 549 and the input starts at 550.
        m_scrollArea->setGeometry(1, top, w - 3, h - reserve - top - 1 - inputHeight);
    }
    const int margin = (th - m_forward->height()) / 2;
    m_forward->move(margin, margin);
    m_delete->move(margin + m_forward->geometry().right(), margin);
    m_cancel->move(w - px(16) - m_cancel->width(), (th - m_cancel->height()) / 2);
    m_toBottom->move(w - px(10) - m_toBottom->width(),
                     m_scrollArea->geometry().bottom() - m_toBottom->height() - px(10));
    m_toBottom->raise();
    update();
}

// The rows wrap to the scroll area's width, so adjustLayout must have set that width first.
void HistoryView::layoutRows()
{
    m_content->layoutHistory(m_scrollArea->width());
    m_content->resizeToHistory();
}

void HistoryView::refreshGeometry()
{
    if (m_input != nullptr) {
        // The input may grow to 40% of the view, 240 pixels of 600. The limit is set ahead of
        // adjustLayout, which reads the input's height to place the scroll area.
        m_input->setMaxInputHeight(int(height() * 0.4));
    }
    adjustLayout();
    layoutRows();
}

void HistoryView::resizeEvent(QResizeEvent*)
{
    refreshGeometry();
}

// Closes the boxes at once, without the delay hidePeerDetails uses. Both are used without a null
// test, so they must exist once build() has returned.
void HistoryView::hidePopups()
{
    if (m_input != nullptr) {
        m_input->hidePopups();
    }
    for (ToolBox* box : std::initializer_list<ToolBox*>{m_conferenceMenu, m_members}) {
        if (box->isVisible()) {
            box->hideAfter(0);
        }
    }
}

// Lists the members of a group chat the user belongs to; for other peers the request is ignored. A
// null m_peer casts to a null chat, which is tested before m_peer is used.
void HistoryView::showPeerDetails()
{
    auto* chat = dynamic_cast<base::CVConversationPeer*>(m_peer);
    if (m_history == nullptr || !m_history->isInDialogs() || chat == nullptr || !m_peer->isChat() ||
        !chat->isMember()) {
        return;
    }
    const QRect title = m_titleBar != nullptr ? m_titleBar->geometry() : m_titleRect;
    m_members->move(title.bottomLeft() + QPoint(px(5), px(5)));
    m_members->setConversation(chat);
    m_members->showFor(0);
}

// The delay leaves the list open for PeerDetailsHideMs after the request.
void HistoryView::hidePeerDetails()
{
    if (m_members->isVisible()) {
        m_members->hideAfter(PeerDetailsHideMs);
    }
}

// Works as a toggle: with a message search already on, it passes a null chat, otherwise the chat
// shown. The chats page is made current first, because the search lives there, and in layout mode
// 1 the placeholder then replaces this view.
void HistoryView::onSearch()
{
    MainScreen* screen = mainScreen();
    if (screen == nullptr) {
        return;
    }
    screen->setCurrentPage(PageId::Chats);
    auto* chats = qobject_cast<PageChats*>(screen->chatsPage());
    if (chats == nullptr) {
        return;
    }
    if (chats->isMessagesSearchMode()) {
        chats->searchInChat(nullptr);
    } else if (m_peer != nullptr) {
        chats->searchInChat(m_peer);
        if (UiFacade::instance()->mainWindowLayoutMode() == 1) {
            screen->showView(ViewId::Placeholder, false, true);
        }
    }
}

void HistoryView::prepareToShow()
{
    hidePopups();
    updateJoinCallBar();
    reportNavigation();
    refreshGeometry();
}

void HistoryView::setCompact(bool compact)
{
    if (m_titleBar != nullptr) {
        m_titleBar->setBackButtonVisible(compact);
        m_titleBar->setAvatarShown(compact);
    }
}

// The members are nulled before the parts are refreshed, so that code reading the view's chat
// meanwhile finds none and adjustLayout takes its empty branch. The draft is not saved here: a
// caller that wants it kept must call saveDraft first, as afterwards there is no history to save
// it for.
void HistoryView::clear()
{
    m_history = nullptr;
    m_peer = nullptr;
    m_readOnly = true;
    if (m_titleBar != nullptr) {
        m_titleBar->refresh();
    }
    if (m_input != nullptr) {
        m_input->detach();
        m_input->hide();
    }
    m_content->reset();
    m_spamBar->hide();
    m_joinCallBar->hide();
    hidePopups();
    adjustLayout();
}

void HistoryView::saveDraft()
{
    if (m_history != nullptr && !m_readOnly && m_input != nullptr) {
        m_input->saveDraft();
    }
}

// The steps depend on their order: the old chat is wound up while the members still describe it,
// the new History is found, the bars and the input are set from it, and the rows are laid out
// last. Setting the same peer again does nothing, so the typed text and the scroll position stay.
void HistoryView::setPeer(base::CVPeerData* peer)
{
    if (peer == m_peer) {
        return;
    }
    // Must run before any member changes, since saveDraft looks at m_history and m_readOnly, which
    // still belong to the old chat.
    saveDraft();
    m_peer = peer;
    if (m_input != nullptr) {
        // The input still holds the old chat until setHistory below, and its listeners must not
        // take this emptying for an edit. A height change muted here is made good by the
        // adjustLayout further down; the earlier blocking state is put back rather than simply
        // cleared.
        const bool blocked = m_input->blockSignals(true);
        m_input->clear();
        m_input->blockSignals(blocked);
    }
    hidePopups();
    mmedia::Player* player = mmedia::Player::instance();
    player->releaseAnimations();
    if (const auto track = player->currentTrack(); track != nullptr && track->isPlaying()) {
        player->stop({});
    }
    m_history = nullptr;
    m_readOnly = true;
    if (peer != nullptr && context() != nullptr) {
        m_readOnly = peer->isReadOnly();
        m_history = model()->history(peer->peerId(), true);
        // A local draft wins over the cloud one, which is restored only where there is no local
        // draft. This comes before the input is given the history, so the restored draft is
        // already in place by then.
        if (m_history != nullptr && m_history->draft() == nullptr && m_history->cloudDraft() != nullptr) {
            m_history->restoreCloudDraft();
        }
    }
    // A peer without a History counts as no peer. From here m_peer and m_history are both set or
    // both null, which lets updateJoinButton and joinOrStart use m_peer after testing m_history
    // alone.
    if (m_history == nullptr) {
        m_peer = nullptr;
        m_readOnly = true;
    }
    if (m_input != nullptr) {
        m_input->setVisible(!m_readOnly);
    }
    m_conferenceMenu->setPeer(m_peer);
    m_spamBar->setVisible(showsReportSpamBar());
    updateJoinButton();
    updateJoinCallBar();
    if (m_titleBar != nullptr) {
        m_titleBar->refresh();
    }
    if (m_input != nullptr) {
        m_input->setHistory(m_history);
    }
    if (m_history != nullptr && context() != nullptr && !context()->isTemporary()) {
        // peer cannot be null here, as m_history was obtained through it. The full conversation is
        // requested for groups and anonymous chats the user is a member of.
        if (auto* conversation = dynamic_cast<base::CVConversationPeer*>(peer);
            conversation != nullptr && (peer->isChat() || peer->isAnonymousChat()) &&
            conversation->isMember()) {
            context()->apiWrapper()->getFullConversation(conversation);
        }
        reportNavigation();
    }
    // The scroll area gets its width first, then the content its history, then the rows their
    // heights; the jump button comes last because it reads the scroll range that results.
    adjustLayout();
    m_content->setHistory(m_history);
    layoutRows();
    updateToBottomButton();
    if (m_titleBar != nullptr) {
        m_titleBar->setVisible(m_history != nullptr && !m_titleRect.isNull());
    }
    if (m_input != nullptr && !m_readOnly) {
        m_input->setFocus(Qt::OtherFocusReason);
    }
}

// In a temporary context the update is still sent, but with a default state in which neither kind
// nor peer has been set.
void HistoryView::reportNavigation()
{
    if (m_history == nullptr || context() == nullptr) {
        return;
    }
    base::NavigationState state;
    if (!context()->isTemporary()) {
        state.kind = base::NavigationState::Conversation;
        state.peer = m_peer;
    }
    context()->apiWrapper()->updateNavigationState(state);
}

// Ids given to showMessage go on to the content unchanged, so both classes must use one value for
// the newest message, or an id could mean different things to the two.
static_assert(HistoryContent::NewestMessage == AbstractView::NewestMessage);

void HistoryView::showMessage(qint32 id)
{
    if (id == NewestMessage) {
        // As the jump button does: down to the newest, or to the unread bar above it.
        scrollToBottom();
        return;
    }
    m_content->showMessage(id);
}

// Goes straight to the content and so skips the unread bar check and the anchor reset of
// scrollToBottom.
void HistoryView::showNewestMessage()
{
    m_content->showMessage(HistoryContent::NewestMessage);
}

// Shows the parts by the present state, not by what was visible before: a read-only chat gets no
// input, and a view without a title strip no title bar.
void HistoryView::showChildren()
{
    if (m_history != nullptr) {
        if (m_titleBar != nullptr && !m_titleRect.isNull()) {
            m_titleBar->show();
        }
        if (m_input != nullptr && !m_readOnly) {
            m_input->show();
        }
        m_spamBar->setVisible(showsReportSpamBar());
        updateJoinButton();
        updateJoinCallBar();
    }
    m_scrollArea->show();
    updateToBottomButton();
}

// Receives the keys the input left unhandled and turns them into scroll bar actions; keys not
// listed here have no effect.
void HistoryView::navigationKeyHandler(int key)
{
    if (m_history == nullptr) {
        return;
    }
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key) {
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Up:
        // Up in an empty input edits the last editable message, by giving the history an Edit
        // draft with its text. If there is text in the input, or nothing can be edited, Up scrolls
        // one step like the other keys.
        if (m_input != nullptr && m_input->isEmpty()) {
            if (base::HistoryMessage* editable = m_content->lastEditableMessage()) {
                auto draft = std::make_unique<base::Draft>(base::Draft::Edit, editable->text(),
                                                           Clock::instance().serverNow());
                // The target is set before the move, after which the history owns the draft and
                // the local pointer is null.
                draft->setTarget(editable);
                m_history->setDraft(std::move(draft));
                return;
            }
        }
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    default:
        return;
    }
    m_scrollArea->triggerScrollAction(action);
}

void HistoryView::scrollToBottom()
{
    if (m_history != nullptr) {
        // Both positions are read before setScrollAnchor below drops the anchor. With the bar's
        // top at 900, an anchor at 900 or 1200 is past it and the history is read at once; an
        // anchor at 400, or a missing bar, falls through to showMessage.
        const base::HistoryItem* anchor = m_content->scrollAnchorItem();
        const base::HistoryItem* bar = m_history->unreadBarItem();
        // Both are listed items or null: a listed item has a block.
        const bool pastBar = anchor != nullptr && bar != nullptr && anchor->block() != nullptr &&
                             bar->block() != nullptr && anchor->absoluteTop() >= bar->absoluteTop();
        m_content->setScrollAnchor(nullptr, 0);
        if (pastBar) {
            m_content->applyScroll();
            m_content->readHistory(true);
            return;
        }
    }
    m_content->showMessage(HistoryContent::NewestMessage);
}

// Inside the main window it is the screen that counts, so a view hidden behind another one still
// listens while its screen is the current one. A view without a main screen listens only while
// visible.
bool HistoryView::isHistoriesListener() const
{
    const MainScreen* screen = mainScreen();
    if (screen == nullptr) {
        return isVisible();
    }
    const auto* window = qobject_cast<const MainWindow*>(UiFacade::instance()->mainWindow());
    return window != nullptr ? window->currentScreen() == screen : screen->isVisible();
}

void HistoryView::onContextCleared()
{
    clear();
}

void HistoryView::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if (peer == nullptr || peer != m_peer) {
        return;
    }
    // Compared with the stored state rather than taken from the flags, so a change is noticed
    // whichever flag came with the update. A flip in either direction clears the input, and the
    // layout follows because the scroll area gains or loses the input's space.
    const bool readOnly = peer->isReadOnly();
    if (readOnly != m_readOnly) {
        m_readOnly = readOnly;
        if (m_input != nullptr) {
            m_input->clear();
            m_input->setVisible(!readOnly);
        }
        adjustLayout();
    }
    if (flags & base::PeerChange::HasConversation) {
        m_spamBar->setVisible(showsReportSpamBar());
        adjustLayout();
    }
    if (flags & (base::PeerChange::CallState | base::PeerChange::OwnRole)) {
        updateJoinCallBar();
    }
    m_conferenceMenu->setPeer(peer);
    // Peer updates may touch nothing the button depends on, so the layout is redone only if its
    // text or visibility changed.
    if (updateJoinButton()) {
        adjustLayout();
    }
}

// The text doubles as the decision: an empty one hides the button. Returns whether anything
// changed, leaving the layout to the caller.
bool HistoryView::updateJoinButton()
{
    QString text;
    if (m_history != nullptr && context() != nullptr && !context()->isTemporary()) {
        const base::CVConversationPeer* conversation = m_peer->asConversation();
        const base::CVUser* user = m_peer->asUser();
        if (conversation != nullptr && conversation->canJoin()) {
            text = tr("JOIN CONVERSATION");
        } else if (user != nullptr && user->isBot() && user->botInfo() != nullptr &&
                   !user->botInfo()->isStarted()) {
            text = tr("START");
        }
    }
    const bool shown = !text.isEmpty();
    // Has to be worked out before the setters below, which would make the old and new states
    // equal.
    const bool changed = shown != m_joinButton->isVisibleTo(this) || text != m_joinButton->text();
    m_joinButton->setText(text, true, true);
    m_joinButton->setVisible(shown);
    return changed;
}

void HistoryView::joinOrStart()
{
    if (m_history == nullptr || context() == nullptr || !m_joinButton->isVisible()) {
        return;
    }
    // Tested ahead of asConversation because an anonymous chat is a conversation as well, and the
    // next branch would join it without asking for a name.
    if (base::anonymous::CVAnonymousChat* anonymous = m_peer->asAnonymousChat()) {
        // An anonymous chat is joined under a name of the user's choice.
        UiFacade::instance()->showJoinAnonymousChatDialog(anonymous);
    } else if (m_peer->asConversation() != nullptr) {
        context()->apiWrapper()->joinConversation(m_peer);
    } else if (const base::CVUser* user = m_peer->asUser(); user != nullptr && user->isBot()) {
        context()->apiWrapper()->startBot(qint32(user->id()));
    }
}

// The spam bar depends on a permission in the organization, so a change of roles can turn it on or
// off without any peer update.
void HistoryView::onRolesChanged()
{
    const bool wanted = showsReportSpamBar();
    if (wanted != m_spamBar->isVisible()) {
        m_spamBar->setVisible(wanted);
        adjustLayout();
    }
}

void HistoryView::onMessageSent(base::CVPeerData* peer)
{
    if (peer != nullptr && peer == m_peer && peer->isCurrentPeer()) {
        scrollToBottom();
    }
}

void HistoryView::onHistoryUpdated(base::History* history, quint32 flags)
{
    if (history == nullptr || history != m_history) {
        return;
    }
    // The flags can come together, so each is tested on its own. Rows are laid out first: the jump
    // button below then compares the scroll position with the new range.
    if (flags & (base::HistoryChange::Layout | base::HistoryChange::Height | base::HistoryChange::Repaint)) {
        layoutRows();
    }
    if (flags & base::HistoryChange::UnreadAdded) {
        m_content->onNewMessages();
        updateToBottomButton();
        updateJoinCallBar();
    }
    if (flags & 0x10) {
        m_content->refreshUnreadBar();
        updateToBottomButton();
    }
}

void HistoryView::onHistoryCleared(base::History* history)
{
    if (history != nullptr && history == m_history) {
        m_content->setHistory(history);
        layoutRows();
    }
}

void HistoryView::onHistoryIdUpdated(quint64 serial)
{
    // In the main window the view must be the current one; elsewhere it is enough that it is
    // visible.
    if (m_history == nullptr || !(mainScreen() != nullptr ? isCurrent() : isVisible())) {
        return;
    }
    HistoryItemView* row = m_content->rowView(serial);
    if (row == nullptr) {
        return;
    }
    const auto* message = static_cast<const base::HistoryMessage*>(row->item());
    const auto* bubble = dynamic_cast<const HistoryMessageView*>(row);
    HistoryMedia* media = bubble != nullptr ? bubble->media() : nullptr;
    if (media != nullptr && media->isDownloaded()) {
        const auto* document = media->type() == MediaDocument
                                   ? dynamic_cast<const base::CVDocumentMedia*>(media->media())
                                   : nullptr;
        const bool video = document != nullptr && document->kind() == base::CVDocumentMedia::Video;
        const bool animation = media->type() == MediaGiphy || (video && document->isAnimated());
        // While the media preview is open, GIFs and videos are left entirely alone, without even
        // the repaint below.
        if ((media->type() == MediaGiphy || video) && UiFacade::instance()->isMediaPreviewVisible()) {
            return;
        }
        const bool audio = media->type() == MediaAudio ||
                           (document != nullptr && document->kind() == base::CVDocumentMedia::Audio);
        // In the visible area animations start, while a plain video keeps its state. Out of it,
        // media is stopped except for audio, which may play on while the user reads elsewhere.
        if (m_content->isMessageVisible(message->id())) {
            if (animation) {
                media->play();
            }
        } else if (!audio) {
            media->stop();
        }
    }
    const int top = row->item()->absoluteTop();
    // Repaints just this row's strip: for a top of 300 and a height of 80, from 300 to 380.
    m_content->updateBand(top, top + row->item()->height());
}

// Applies to chats with a single user: for a group the cast gives null and the bar stays hidden.
// It also takes a history that needs the contact panel, a user for whom it was not dismissed, and
// the organization's permission.
bool HistoryView::showsReportSpamBar() const
{
    if (m_history == nullptr || context() == nullptr || !m_history->needsContactPanel()) {
        return false;
    }
    const auto* user = dynamic_cast<const base::CVUser*>(m_history->peer());
    const base::CVOrganization* organization = context()->organization();
    return user != nullptr && !user->isSpamBarDismissed() && organization != nullptr &&
           organization->hasPermission(ReportSpamPermission);
}

void HistoryView::reportSpam()
{
    auto* box = new MessageBox(
        tr("Are you sure, you want to delete conversation and report the content as inappropriate?"),
        MessageBox::YesNo, false);
    QPointer<HistoryView> self(this);
    connect(box, &MessageBox::confirmed, this, [self] {
        if (self && self->m_peer != nullptr && self->m_peer->isUser() && self->context() != nullptr) {
            self->context()->apiWrapper()->reportSpam(qint32(self->m_peer->peerId().id));
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    // A box the facade took has a parent that will delete it. One left without a parent has no
    // owner, so it is released here.
    if (box->parent() == nullptr) {
        box->deleteLater();
    }
}

// The bar is not hidden directly: the queued HasConversation update comes back through
// onPeerUpdated, which asks showsReportSpamBar again, finds the user dismissed and redoes the
// layout.
void HistoryView::dismissSpamBar()
{
    auto* user = dynamic_cast<base::CVUser*>(m_peer);
    if (user == nullptr || context() == nullptr) {
        return;
    }
    user->setSpamBarDismissed(true);
    context()->queuePeerUpdate(user, base::PeerChange::HasConversation);
}

void HistoryView::updateToBottomButton()
{
    const int unread = m_history != nullptr ? m_history->unreadCount() : 0;
    m_toBottom->setUnreadCount(unread);
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const int area = m_scrollArea->height();
    // Unread messages make the button appear sooner. In an area 600 high the threshold is 30
    // pixels with unread messages and 600, a full screen, without. At 500 pixels from the end it
    // is therefore wanted in the first case and not in the second.
    const int threshold = unread > 0 ? area * 5 / 100 : area;
    const bool wanted = m_history != nullptr && bar->maximum() - bar->value() > threshold;
    const int state = m_toBottom->animationState();
    if (wanted) {
        // A button that is fading out still counts as visible, so that state is tested too, or it
        // would vanish although wanted again. The branch below likewise does not restart a
        // fade-out already running.
        if (!m_toBottom->isVisible() || state == CVAnimatedWidget::FadingOut) {
            m_toBottom->showAnimated(QPixmap(), ToBottomFadeInMs);
        }
    } else if (m_toBottom->isVisible() && state != CVAnimatedWidget::FadingOut) {
        m_toBottom->hideAnimated(ToBottomFadeOutMs);
    }
}

void HistoryView::onSelectionChanged()
{
    const int count = m_content->selectedCount();
    if (count > 0 && m_history != nullptr && m_history->isInDialogs()) {
        // The number is shown up to 99: 99 selected gives "Forward 99", while 100 gives plain
        // "Forward".
        m_forward->setText(count >= 100 ? tr("Forward") : tr("Forward %1").arg(count), false, true);
        m_delete->setText(count >= 100 ? tr("Delete") : tr("Delete %1").arg(count), false, true);
        if (m_titleBar != nullptr) {
            m_titleBar->hide();
        }
        m_forward->show();
        m_delete->show();
        m_cancel->show();
        m_forward->raise();
        m_delete->raise();
        m_cancel->raise();
        return;
    }
    m_forward->hide();
    m_delete->hide();
    m_cancel->hide();
    if (m_titleBar != nullptr && mainScreen() != nullptr) {
        m_titleBar->setVisible(m_history != nullptr);
    }
}

void HistoryView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Judges the drag by its first URL alone, while dropEvent filters them all. A file followed by
    // a folder is accepted and only the file is uploaded; a folder in first place refuses the
    // drag.
    if (m_history != nullptr && m_history->isInDialogs() && data->hasUrls() && !data->urls().isEmpty() &&
        data->urls().constFirst().isLocalFile() &&
        QFileInfo(data->urls().constFirst().toLocalFile()).isFile()) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void HistoryView::dropEvent(QDropEvent* event)
{
    // Checked again at the drop, as the chat can change between the drag's entry and its end.
    if (m_history == nullptr || !m_history->isInDialogs() || context() == nullptr) {
        event->ignore();
        return;
    }
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    FileTasksManager::instance()->addTask(
        FileTaskPtr(new FilesUploadTask(context(), m_history->peerId(), paths, 0)));
    event->acceptProposedAction();
}

void HistoryView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A true result means the running animation has painted the view, so the normal background and
    // lines must not go over it.
    if (paintAnimation(painter)) {
        return;
    }
    if (const StylePixmap* background = guiStyle().icon(IconSlot::ChatBackground)) {
        painter.drawTiledPixmap(rect(), background->pixmap());
    } else {
        painter.fillRect(event->rect(), guiStyle().color(ColorSlot::AudioItemBackground).color());
    }
    if (m_history == nullptr) {
        return;
    }
    // In layout mode 0 a vertical line marks the view's left edge. It has column 0 to itself,
    // because adjustLayout places the title, the rows and the input from x 1 on.
    const bool wide = UiFacade::instance()->mainWindowLayoutMode() == 0;
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    if (!m_titleRect.isNull()) {
        const int bottom = m_titleRect.bottom();
        painter.fillRect(0, 0, width(), m_titleRect.height(), Qt::white);
        painter.drawLine(0, bottom + 1, width(), bottom + 1);
        if (wide) {
            painter.drawLine(0, 0, 0, bottom);
        }
    }
    // The same condition by which adjustLayout reserves room for the input, so the line falls in
    // the one-pixel gap kept above it.
    if (!m_readOnly && m_input != nullptr) {
        const int top = m_input->y();
        painter.drawLine(0, top - 1, width(), top - 1);
        if (wide) {
            painter.drawLine(0, m_input->occupiedTop(), 0, height());
        }
    }
}

} // namespace cvd::gui
