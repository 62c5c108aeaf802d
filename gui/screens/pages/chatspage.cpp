/*
 * Runs one list view over several models: the dialogs while nothing is searched, and a result
 * model for each search mode. Typed text arrives in onSearchTextChanged, which may change the
 * mode, and passQuery hands it to the model of that mode. A switch of mode goes through
 * setSearchMode, which exchanges model, delegate, texts and panels together, so m_searchMode tells
 * what the list holds. A pressed row is read by that mode and by the roles of the row, and then
 * opens a chat, a message or a business profile. Account rights and the context are checked again
 * at each use, as both can be absent.
 */
#include "gui/screens/pages/chatspage.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerid.h"
#include "core/globalconfig.h"
#include "gui/delegates/businesscarddelegate.h"
#include "gui/delegates/commondelegate.h"
#include "gui/delegates/messagessearchdelegate.h"
#include "gui/delegates/userdelegate.h"
#include "gui/screens/businesssearchfilterwidget.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/searchmodepanel.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/dialogsroles.h"
#include "models/modelbotssearch.h"
#include "models/modelbusinesssearch.h"
#include "models/modeldialogsproxy.h"
#include "models/modelmessagessearch.h"
#include "models/modeloverallsearchproxy.h"
#include "models/modelpeermessagessearch.h"
#include "models/modelpeoplesearch.h"

namespace cvd::gui {

namespace {

// Null when there is no account manager yet or it has no account; the constructor passes the
// result on to AccountSubscriber as it is.
base::Account* currentAccount()
{
    base::AccountManager* accounts = base::AccountManager::instance();
    return accounts != nullptr ? accounts->account() : nullptr;
}

// Asked anew each time instead of being stored, so a change of the account's rights shows at the
// next panel update or layout.
bool businessEnabled()
{
    const base::Account* account = currentAccount();
    return account != nullptr && account->canUseBusinessProfiles();
}

// Untranslated source texts; setSearchMode runs them through tr() when the mode is entered.
struct ModeTexts
{
    const char* empty;
    const char* placeholder;
};

// Indexed by the SearchMode value, so the rows must keep the order of the enum: BusinessSearch is
// 4 and takes the fifth row, "No businesses found". The macro only marks a text for translation,
// and its context must stay the class name for tr() to find it.
constexpr ModeTexts Texts[] = {
    {"", QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search")},
    {QT_TRANSLATE_NOOP("cvd::gui::PageChats", "No results found"),
     QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search")},
    {QT_TRANSLATE_NOOP("cvd::gui::PageChats", "No messages found"),
     QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search in chats")},
    {QT_TRANSLATE_NOOP("cvd::gui::PageChats", "No users found"),
     QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search users")},
    {QT_TRANSLATE_NOOP("cvd::gui::PageChats", "No businesses found"),
     QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search business")},
    {QT_TRANSLATE_NOOP("cvd::gui::PageChats", "No bots found"),
     QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search bots")},
    {QT_TRANSLATE_NOOP("cvd::gui::PageChats", "No messages found"),
     QT_TRANSLATE_NOOP("cvd::gui::PageChats", "Search messages")},
};

// A row without a peer under the role gives a default PeerId, which the callers test with isNone()
// before use.
base::PeerId peerIdOf(const QModelIndex& index, int role)
{
    const QVariant value = index.data(role);
    return value.canConvert<base::PeerId>() ? value.value<base::PeerId>() : base::PeerId();
}

} // namespace

// The base classes are constructed first, so context() already works in the initializers, and
// m_listKind is declared before the models that take it.
PageChats::PageChats(MainScreen* screen, bool visitsMode)
    : MainScreenPageWithSearch(screen)
    , AccountSubscriber(currentAccount())
    , m_listKind(visitsMode ? 2 : 0)
    , m_dialogs(new ModelDialogsProxy(context(), m_listKind, this))
    , m_overallSearch(new ModelOverallSearchProxy(context(), this))
    , m_messagesSearch(new ModelMessagesSearch(context(), m_listKind, this))
    , m_peopleSearch(new ModelPeopleSearch(context(), this))
    , m_businessSearch(new ModelBusinessSearch(context(), this))
    , m_peerMessagesSearch(new ModelPeerMessagesSearch(context(), this))
    , m_botsSearch(new ModelBotsSearch(context(), this))
    , m_bookmarksButton(nullptr)
    , m_searchModePanel(nullptr)
    , m_businessFilter(nullptr)
    , m_list(nullptr)
{
    const StylePixmap* bookmarks = guiStyle().icon(IconSlot::BookmarksButton);
    m_bookmarksButton = new IconButton(this, *bookmarks, bookmarks->height(), StyleColor(Qt::transparent),
                                       IconButton::LightenOnHover, StyleColor(Qt::transparent));
    m_bookmarksButton->setAccessibleName(tr("Saved messages"));
    m_bookmarksButton->setCursor(Qt::PointingHandCursor);
    connect(m_bookmarksButton, &AbstractButton::clicked, this, [this] {
        if (context() != nullptr) {
            context()->setCurrentPeer(base::PeerId(base::PeerId::Bookmarks, 1), false);
        }
    });
    // Made in the order they stand below the search line, which the keyboard's Tab follows.
    m_searchModePanel = new SearchModePanel(this);
    m_searchModePanel->hide();
    connect(m_searchModePanel, &SearchModePanel::modeSelected, this, &PageChats::setSearchMode);
    m_businessFilter = new BusinessSearchFilterWidget(context(), this);
    // The height of the filter comes from its sizeHint, so the list below has to be placed again
    // when the filter opens or folds.
    connect(m_businessFilter, &BusinessSearchFilterWidget::activationChanged, this,
            &PageChats::layoutContent);
    connect(m_businessFilter, &BusinessSearchFilterWidget::filterChanged, this,
            [this] { onSearchTextChanged(searchText()); });
    m_list =
        new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave | ListView::TopLineWhenScrolled);
    m_list->setAccessibleName(visitsMode ? tr("Visits") : tr("Chats"));
    // The model lives on after its mode is left. Without the test, a text arriving late would
    // replace the empty text of another mode in the shared list.
    connect(m_businessSearch, &ModelBusinessSearch::newEmptyText, this, [this](const QString& text) {
        if (m_searchMode == BusinessSearch) {
            m_list->setEmptyText(text);
        }
    });
    if (!visitsMode && context() != nullptr && !context()->isTemporary()) {
        addAction(tr("New Group"), *guiStyle().icon(IconSlot::NewGroup),
                  [] { UiFacade::instance()->showCreateChat(); });
        if (!config::hasFeature(config::Feature::SeparateAnonymousChats)) {
            addAction(tr("New Anonymous Group"), *guiStyle().icon(IconSlot::NewAnonymousGroup),
                      [] { UiFacade::instance()->showCreateAnonymousChat(); });
        }
    }
    setSearchEnabled(context() != nullptr && !context()->isTemporary());
    connect(m_list, &QAbstractItemView::pressed, this, &PageChats::onListItemPressed);
    // A change of rows can add or remove a section other than chats, and with it the equal row
    // height. Qt calls slots in the order of connection, and the list connects to this model only
    // when a search shows it, so the flag is right before the view handles the rows. The reset has
    // no arguments and so cannot join the loop.
    for (auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_overallSearch, rowsChanged, this, &PageChats::updateUniformRows);
    }
    connect(m_overallSearch, &QAbstractItemModel::modelReset, this, &PageChats::updateUniformRows);
    // Comes last because it uses the list, the mode panel and the business filter, which must all
    // exist by now.
    setSearchMode(NoSearch);
    updateControls();
}

// Members are destroyed before the base class deletes the child widgets, so the list outlives
// m_delegate. Without a model it has no rows left to measure or paint in between.
PageChats::~PageChats()
{
    m_list->setModel(nullptr);
}

QAbstractItemModel* PageChats::modeModel(int mode) const
{
    switch (mode) {
    case EverythingSearch:
        return m_overallSearch;
    case MessagesSearch:
        return m_messagesSearch;
    case PeopleSearch:
        return m_peopleSearch;
    case BusinessSearch:
        return m_businessSearch;
    case BotsSearch:
        return m_botsSearch;
    case ChatMessagesSearch:
        return m_peerMessagesSearch;
    default:
        return m_dialogs;
    }
}

// The mode must be a SearchMode value, 0 to 6, since it indexes Texts. A refused mode returns
// before anything changes, so the list stays as it was; NoSearch is never refused. Setting the
// current mode again repeats the whole switch.
void PageChats::setSearchMode(int mode)
{
    if (mode != NoSearch && (context() == nullptr || context()->isTemporary())) {
        return;
    }
    if (mode == BusinessSearch && !businessEnabled()) {
        return;
    }
    // Set before the rest, because updateUniformRows, passQuery, updateSearchPanels and
    // layoutContent all read it.
    m_searchMode = mode;
    if (mode == EverythingSearch) {
        // Filtered before the list shows it, the chats the text leaves out are never laid out.
        m_overallSearch->setFilterText(searchText());
    }
    // Must precede setModel, so that the first layout of the new rows already uses the right flag.
    updateUniformRows();
    m_list->setModel(modeModel(mode));
    // The view does not own its delegate. The old one is freed by the assignment to m_delegate,
    // after the view has been given the new one.
    std::unique_ptr<QAbstractItemDelegate> delegate = makeDelegate(mode);
    m_list->setItemDelegate(delegate.get());
    m_delegate = std::move(delegate);
    m_list->setEmptyText(tr(Texts[mode].empty));
    setSearchPlaceholder(tr(Texts[mode].placeholder));
    // The filter has to reach the model before passQuery starts the search below.
    if (mode == BusinessSearch) {
        m_businessSearch->setFilter(m_businessFilter->filter());
    }
    passQuery(searchText());
    // In a chat's search the clear button also ends the mode (see onSearchCleared), so it is
    // needed even with no text typed.
    setClearButtonAlwaysVisible(mode == ChatMessagesSearch);
    updateSearchPanels();
    layoutContent();
    if (mode == ChatMessagesSearch) {
        setFocus(Qt::OtherFocusReason);
    } else {
        clearFocus();
    }
    // Sent after each completed switch, changed or not: going from people to bots sends false once
    // more.
    emit messagesSearchModeChanged(mode == ChatMessagesSearch);
}

// The delegates get no parent, so the returned pointer is their only owner. The dialogs, the
// overall search and the message search share CommonDelegate.
std::unique_ptr<QAbstractItemDelegate> PageChats::makeDelegate(int mode)
{
    switch (mode) {
    case PeopleSearch:
    case BotsSearch:
        return std::make_unique<UserDelegate>(false, false, nullptr);
    case BusinessSearch:
        return std::make_unique<BusinessCardDelegate>(nullptr);
    case ChatMessagesSearch:
        return std::make_unique<MessagesSearchDelegate>(nullptr);
    default:
        return std::make_unique<CommonDelegate>(nullptr);
    }
}

// With the flag on, the view takes the size of one row for all of them, so it must be off once the
// overall search shows anything besides chats.
void PageChats::updateUniformRows()
{
    m_list->setUniformItemSizes(m_searchMode == NoSearch ||
                                (m_searchMode == EverythingSearch && m_overallSearch->showsChatsOnly()));
}

// Both panels need the business right. The search in a chat shows neither, as its kind of result
// is fixed.
void PageChats::updateSearchPanels()
{
    const bool business = businessEnabled();
    m_searchModePanel->setVisible(business && m_searchMode != NoSearch && m_searchMode != ChatMessagesSearch);
    m_businessFilter->setVisible(business && m_searchMode == BusinessSearch);
}

// NoSearch falls to the default and does nothing: the dialog list is not filtered by the text.
void PageChats::passQuery(const QString& query)
{
    switch (m_searchMode) {
    case EverythingSearch:
        m_overallSearch->setFilterText(query);
        break;
    case MessagesSearch:
        m_messagesSearch->search(query);
        break;
    case PeopleSearch:
        m_peopleSearch->search(query);
        break;
    case BusinessSearch:
        m_businessSearch->search(query);
        break;
    case BotsSearch:
        m_botsSearch->search(query);
        break;
    case ChatMessagesSearch:
        m_peerMessagesSearch->search(query);
        break;
    default:
        break;
    }
}

// The peer is set before the mode, since setSearchMode at once passes the current text to the
// model, which must search in the new chat by then.
void PageChats::searchInChat(base::CVPeerData* peer)
{
    m_peerMessagesSearch->clear();
    m_peerMessagesSearch->setPeer(peer);
    setSearchMode(peer != nullptr ? ChatMessagesSearch : NoSearch);
}

void PageChats::updateControls()
{
    m_bookmarksButton->setVisible(context() != nullptr && !context()->isTemporary());
    updateSearchPanels();
    m_list->setVisible(true);
}

void PageChats::onAccountUpdated()
{
    updateControls();
}

// The first character leaves NoSearch for the mode held by the panel: 0 becomes EverythingSearch,
// while a panel still at 3 leads straight to PeopleSearch. Emptying the line returns to the
// dialogs, except in a chat's search, which stays open without text.
void PageChats::onSearchTextChanged(const QString& query)
{
    if (!query.isEmpty() && m_searchMode == NoSearch) {
        if (m_searchModePanel->mode() == 0) {
            // The panel starts on "All"; selecting it sets the mode.
            m_searchModePanel->selectMode(EverythingSearch);
        }
        setSearchMode(m_searchModePanel->mode());
    } else if (query.isEmpty() && m_searchMode != NoSearch && m_searchMode != ChatMessagesSearch) {
        setSearchMode(NoSearch);
    }
    // Needed for the second character and those after it, which change the text but not the mode.
    passQuery(query);
    updateSearchPanels();
    layoutContent();
}

// Emptied text does not end the search in a chat, so the clear button has to; the other modes end
// in onSearchTextChanged.
void PageChats::onSearchCleared()
{
    if (m_searchMode == ChatMessagesSearch) {
        setSearchMode(NoSearch);
    }
}

// Keeps room at the left for the bookmarks button: one 30 wide moves the left edge by 30 plus
// px(5). Without a lasting context the header is empty, and updateControls hides the button.
QRect PageChats::headerRect() const
{
    if (context() == nullptr || context()->isTemporary()) {
        return QRect();
    }
    return MainScreenPageWithSearch::headerRect().adjusted(m_bookmarksButton->width() + px(5), 0, 0, 0);
}

// Stacks the mode panel, the business filter and the list from the top down. It tests the mode and
// not isVisible(), which is false for children while the page itself is hidden.
void PageChats::layoutContent()
{
    const QRect header = headerRect();
    m_bookmarksButton->move(px(10), header.top() + (header.height() - m_bookmarksButton->height()) / 2);
    const QRect content = contentRect();
    int y = content.top();
    if (m_searchMode != NoSearch && m_searchMode != ChatMessagesSearch && businessEnabled()) {
        const int h = m_searchModePanel->sizeHint().height();
        m_searchModePanel->setGeometry(0, y, width(), h);
        y += h;
    }
    if (m_searchMode == BusinessSearch) {
        const int h = m_businessFilter->sizeHint().height();
        m_businessFilter->setGeometry(0, y, width(), h);
        y += h;
    }
    // QRect::bottom() is top + height - 1, hence the 1. With a content top of 50, a height of 400
    // and a panel of 40, y is 90 and the list gets 449 + 1 - 90 = 360. qMax keeps the height from
    // going negative when the panels need more than there is.
    m_list->setGeometry(QRect(0, y, width(), qMax(0, content.bottom() + 1 - y)));
}

void PageChats::openChat(const QModelIndex& index, int peerRole)
{
    const base::PeerId peer = peerIdOf(index, peerRole);
    if (!peer.isNone() && context() != nullptr) {
        context()->setCurrentPeer(peer, true);
    }
}

// The peer must be known to the context's model; otherwise nothing is shown and null tells the
// caller not to report an opened message.
base::CVPeerData* PageChats::openChatAt(const QModelIndex& index, int peerRole, int messageRole)
{
    const base::PeerId peer = peerIdOf(index, peerRole);
    base::CVPeerData* chat =
        !peer.isNone() && context() != nullptr ? context()->model()->peer(peer) : nullptr;
    if (chat != nullptr) {
        UiFacade::instance()->showHistoryAt(chat, index.data(messageRole).toInt());
    }
    return chat;
}

// The order of the tests matters. The search in a chat and the business search have roles of their
// own and are settled first; the remaining modes, people and bots included, are read through
// DialogsRoles.
void PageChats::onListItemPressed(const QModelIndex& index)
{
    m_list->scrollTo(index);
    if (m_searchMode == ChatMessagesSearch) {
        // A result row without a message stands for the chat alone, so it opens the chat and emits
        // nothing.
        if (index.data(ModelPeerMessagesSearch::MessageRole).value<void*>() != nullptr) {
            if (base::CVPeerData* chat = openChatAt(index, ModelPeerMessagesSearch::PeerIdRole,
                                                    ModelPeerMessagesSearch::MessageIdRole)) {
                emit chatMessageOpened(chat, index.data(ModelPeerMessagesSearch::MessageIdRole).toInt(),
                                       index.data(ModelPeerMessagesSearch::QueryRole).toString());
            }
        } else {
            openChat(index, ModelPeerMessagesSearch::PeerIdRole);
        }
        return;
    }
    if (m_searchMode == BusinessSearch) {
        openBusinessProfile(index.data(ModelBusinessSearch::CardRole));
        return;
    }
    // Tested before the sections, because a "more" row carries the role of its section too and
    // would otherwise be opened as a message or a business. Selecting in the panel, whose signal
    // leads to setSearchMode, keeps the panel and the page on one mode.
    if (index.data(DialogsRoles::MoreRole).toBool()) {
        if (index.data(DialogsRoles::PeopleSectionRole).toBool()) {
            m_searchModePanel->selectMode(PeopleSearch);
        } else if (index.data(DialogsRoles::MessagesSectionRole).toBool()) {
            m_searchModePanel->selectMode(MessagesSearch);
        } else if (index.data(DialogsRoles::BusinessesSectionRole).toBool()) {
            m_searchModePanel->selectMode(BusinessSearch);
        }
        return;
    }
    if (index.data(DialogsRoles::MessagesSectionRole).toBool()) {
        openChatAt(index, DialogsRoles::PeerIdRole, DialogsRoles::MessageIdRole);
        return;
    }
    if (index.data(DialogsRoles::BusinessesSectionRole).toBool()) {
        openBusinessProfile(index.data(DialogsRoles::BusinessCardRole));
        return;
    }
    const base::PeerId peer = peerIdOf(index, DialogsRoles::PeerIdRole);
    if (!peer.isNone() && context() != nullptr) {
        context()->onPeerClicked(peer);
    }
}

// The variant must hold a CVBusinessCard pointer stored as void*; the cast cannot check this. An
// empty variant gives null and ends here.
void PageChats::openBusinessProfile(const QVariant& card)
{
    const auto* found = static_cast<const base::CVBusinessCard*>(card.value<void*>());
    base::CVUser* user = found != nullptr ? found->user() : nullptr;
    if (user == nullptr || context() == nullptr) {
        return;
    }
    // The reply may come after the page or the user is gone, so the callback keeps a guarded
    // pointer and an id, and looks the user up again before showing the profile.
    QPointer<PageChats> page(this);
    const qint64 userId = user->id();
    m_businessProfileRequest = context()->apiWrapper()->getBusinessProfile(user, [page, userId](bool loaded) {
        base::CVUser* loadedUser =
            loaded && page && page->context() != nullptr ? page->context()->model()->user(userId) : nullptr;
        if (loadedUser != nullptr) {
            UiFacade::instance()->showBusinessProfile(loadedUser);
        }
    });
}

// Brings the row of the peer into view when it is called with opened false and no search is on. A
// channel, or a peer without a place among the dialogs, scrolls to the top instead.
void PageChats::onActivePeerChanged(base::CVPeerData* peer, bool opened)
{
    if (!opened && m_searchMode == NoSearch) {
        const base::History* history = peer != nullptr ? peer->history() : nullptr;
        if (peer == nullptr || peer->peerId().kind == base::PeerId::Channel || history == nullptr ||
            history->dialogsIndex() < 0) {
            m_list->scrollToTop();
        } else {
            // The history's index counts in the source model, so it is mapped to the row shown. A
            // dialog the proxy leaves out maps to an invalid index, and the list stays where it
            // is.
            const QModelIndex row = m_dialogs->mapFromSource(m_dialogs->sourceIndex(history->dialogsIndex()));
            if (row.isValid()) {
                m_list->scrollTo(row);
            }
        }
    }
    m_list->viewport()->update();
}

// Only the dialog model gets the chooser mode, so the text is cleared and the list returned to
// that model first.
void PageChats::onPeerClickCallbackChanged(bool on)
{
    clearSearch();
    setSearchMode(NoSearch);
    m_dialogs->setChooserMode(on);
}

// Other modes keep their scroll position.
void PageChats::onMessageSent(base::CVPeerData*)
{
    if (m_searchMode == ChatMessagesSearch) {
        m_list->scrollToTop();
    }
}

} // namespace cvd::gui
