/*
 * Shows the user's channel conversations, the listed channels or message search results in one
 * list view by exchanging its model. Tabs choose between the first two, and a non-empty search
 * text brings in the third until it is cleared. The listed channels are requested from the API in
 * initialize(), and replies are added to a model that belongs to the context. Failed requests are
 * repeated through a timer with a growing count before the user sees an error. With a temporary
 * context or none, the page is disabled.
 */
#include "gui/screens/pages/channelspage.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvorganization.h"
#include "core/globalconfig.h"
#include "gui/delegates/commondelegate.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/dialogsroles.h"
#include "models/listedchannelsproxymodel.h"
#include "models/modeldialogsproxy.h"
#include "models/modellistedchannels.h"
#include "models/modelmessagessearch.h"
#include "tl/core/error.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int ChannelsCategory = 1;
constexpr int MaxRetries = 3;
constexpr qint32 CreateChannelsPermission = 4;

// The cast gives null for a missing model or one of another type, and onListedChannels() then adds
// nothing.
ModelListedChannels* listedChannelsOf(base::Context* context)
{
    return context != nullptr ? dynamic_cast<ModelListedChannels*>(context->models().listedChannels.get())
                              : nullptr;
}

} // namespace

// The parameter hides the inherited context() method, hence the qualified calls. m_delegate is
// built from m_list and has to stay declared after it.
PageChannels::PageChannels(MainScreen* screen, base::Context* context)
    : MainScreenPageWithSearch(screen, context)
    , m_dialogs(new ModelDialogsProxy(base::ContextMember::context(), ChannelsCategory, this))
    , m_messages(new ModelMessagesSearch(base::ContextMember::context(), ChannelsCategory, this))
    , m_listed(new ListedChannelsProxyModel(listedChannelsOf(base::ContextMember::context()), this))
    , m_tabs(new SegmentedButton(this, {tr("Channels"), tr("Listed Channels")},
                                 guiStyle().color(ColorSlot::Accent),
                                 guiStyle().color(ColorSlot::LightGreyBackground), px(5), px(7), 0, {}))
    , m_list(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
    , m_delegate(new CommonDelegate(m_list))
    , m_retryTimer(this)
{
    m_list->setItemDelegate(m_delegate);
    m_list->setAccessibleName(tr("Channels"));
    connect(m_list, &QAbstractItemView::pressed, this, &PageChannels::onListItemPressed);
    m_retryTimer.setObjectName(QStringLiteral("listedChannelsRetryTimer"));
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &PageChannels::requestListedChannels);

    base::Context* own = base::ContextMember::context();
    const bool temporary = own == nullptr || own->isTemporary();
    if (!config::hasFeature(config::Feature::ChannelTabs) || temporary) {
        m_tabs->hide();
    } else {
        // A tab chosen during a search must not replace the results; setSearchMode(false) reads
        // the selected tab when the search ends.
        connect(m_tabs, &SegmentedButton::segmentSelected, this, [this](int index) {
            if (!m_searchMode) {
                showTab(index);
            }
        });
    }
    setSearchMode(false);
    updateActions();
    if (temporary) {
        setEnabled(false);
    }
}

// The actions are rebuilt from nothing, so a change of roles neither doubles the entry nor leaves
// it there once the permission is lost.
void PageChannels::updateActions()
{
    clearActions();
    base::Context* own = base::ContextMember::context();
    if (own == nullptr || own->isTemporary()) {
        return;
    }
    const base::CVOrganization* organization = own->organization();
    if (organization != nullptr && organization->hasPermission(CreateChannelsPermission)) {
        addAction(tr("New Channel"), *guiStyle().icon(IconSlot::NewChannel),
                  [] { UiFacade::instance()->showCreateChannel(); });
    }
}

void PageChannels::onRolesChanged()
{
    updateActions();
}

void PageChannels::initialize()
{
    m_list->setEmptyText(tr("No channels found"));
    requestListedChannels();
    MainScreenPageWithSearch::initialize();
}

void PageChannels::requestListedChannels()
{
    base::Context* own = base::ContextMember::context();
    if (own == nullptr) {
        return;
    }
    // A reply may come after the page is gone. The guarded pointer is null by then, where a
    // captured this would dangle.
    QPointer<PageChannels> self(this);
    own->apiWrapper()->getListedChannels(
        [self](const QList<base::CVChannel*>& channels) {
            if (self) {
                self->onListedChannels(channels);
            }
        },
        [self](const Error& error) {
            if (self) {
                self->onListedChannelsError(error);
            }
        });
}

// Success ends a run of retries, so a later failure starts with a fresh count and back-off.
void PageChannels::onListedChannels(const QList<base::CVChannel*>& channels)
{
    m_retries = 0;
    m_backoff.reset();
    if (ModelListedChannels* listed = listedChannelsOf(base::ContextMember::context())) {
        for (base::CVChannel* channel : channels) {
            listed->addChannel(channel);
        }
    }
}

// With MaxRetries at 3, the first three retryable failures in a row start the timer and take
// m_retries from 0 to 3; the fourth shows the message. An error that isn't retryable shows it at
// once. Both counters are then reset, so a later request gets its full set of retries.
void PageChannels::onListedChannelsError(const Error& error)
{
    // Asked again after the shared back-off a few times, never at once: a flood wait would only
    // grow, and a server that keeps timing out would be asked forever.
    if (error.isRetryable() && m_retries < MaxRetries) {
        ++m_retries;
        m_retryTimer.start(m_backoff.nextDelayMs(error));
        return;
    }
    m_retries = 0;
    m_backoff.reset();
    UiFacade::instance()->showErrorMessage(tr("Failed to get listed channels"), QString());
}

// Index 1 means the listed channels, any other index the conversations. The item-size flag belongs
// to the view and outlasts a change of model, so it has to be set with each switch.
void PageChannels::showTab(int index)
{
    // Every conversation row has the same height: a change of order reads no row's size.
    m_list->setUniformItemSizes(index != 1);
    m_list->setModel(index == 1 ? static_cast<QAbstractItemModel*>(m_listed) : m_dialogs);
}

// Leaving the search returns to the tab selected at that moment, or to the conversations when the
// tabs feature is off.
void PageChannels::setSearchMode(bool on)
{
    m_searchMode = on;
    if (on) {
        m_list->setUniformItemSizes(false);
        m_list->setModel(m_messages);
        m_list->setEmptyText(tr("No messages found"));
        return;
    }
    m_list->setEmptyText(tr("No channels found"));
    showTab(config::hasFeature(config::Feature::ChannelTabs) ? m_tabs->selectedIndex() : 0);
}

// Rows of all three models arrive here. A peer id of kind None, or a peer the context's model
// doesn't know, leaves the press at scrolling.
void PageChannels::onListItemPressed(const QModelIndex& index)
{
    m_list->scrollTo(index, QAbstractItemView::EnsureVisible);
    const auto peerId = index.data(DialogsRoles::PeerIdRole).value<base::PeerId>();
    base::Context* own = base::ContextMember::context();
    if (peerId.kind == base::PeerId::None || own == nullptr) {
        return;
    }
    if (base::CVPeerData* peer = own->model()->peer(peerId)) {
        UiFacade::instance()->showPeerHistory(peer);
    }
}

void PageChannels::onSearchTextChanged(const QString& query)
{
    m_listed->setFilterFixedString(query);
    m_messages->search(searchText());
    setSearchMode(!query.isEmpty());
}

void PageChannels::onSearchCleared()
{
    setSearchMode(false);
}

// The peer's row is found by comparing pointers and scrolled into view, provided the flag is
// false, the peer is a channel with a history and the list shows the conversations. Otherwise, or
// when no row matches, the list goes to its top. The return inside the loop keeps the found row
// from being scrolled away again.
void PageChannels::onActivePeerChanged(base::CVPeerData* peer, bool flag)
{
    if (!flag && peer != nullptr && peer->isChannel() && peer->history() != nullptr &&
        m_list->model() == m_dialogs) {
        for (int row = 0; row < m_dialogs->rowCount(); ++row) {
            const QModelIndex index = m_dialogs->index(row, 0);
            if (index.data(DialogsRoles::PeerRole).value<void*>() == peer) {
                m_list->scrollTo(index, QAbstractItemView::EnsureVisible);
                m_list->viewport()->update();
                return;
            }
        }
    }
    m_list->scrollToTop();
    m_list->viewport()->update();
}

// Without the tabs feature the constructor has hidden the tabs, so the list takes the whole area.
void PageChannels::layoutContent()
{
    const QRect r = contentRect();
    if (!config::hasFeature(config::Feature::ChannelTabs)) {
        m_list->setGeometry(r);
        return;
    }
    const int height = m_tabs->height();
    m_tabs->setGeometry(r.left() + px(10), r.top(), r.width() - px(20), height);
    m_list->setGeometry(r.left(), r.top() + height + px(12), r.width(), r.height() - px(12) - height);
}

} // namespace cvd::gui
