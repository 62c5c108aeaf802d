/*
 * Loads the organization's listed channels into the context's shared model, from where they reach
 * the list through the proxy that the dialog owns. Showing the dialog starts the first load. A
 * retryable error starts the timer, which calls loadChannels again until it succeeds or the
 * retries run out. A click opens the channel's history and finishes the dialog.
 */
#include "gui/creation/listedchannelsdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "gui/delegates/listedchanneldelegate.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchablelist.h"
#include "models/listedchannelsproxymodel.h"
#include "models/modellistedchannels.h"
#include "tl/core/error.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int RowHeight = 54;

// Gives null without a context, and also when the model is unset or of another type, because
// dynamic_cast passes null on and fails to null. Callers have to check for it.
ModelListedChannels* listedChannelsOf(base::Context* context)
{
    return context != nullptr ? dynamic_cast<ModelListedChannels*>(context->models().listedChannels.get())
                              : nullptr;
}

} // namespace

// m_list is built from m_proxy, so m_proxy must stay declared before it: members are initialised
// in the order of their declaration.
ListedChannelsDialog::ListedChannelsDialog()
    : ContextDialog(tr("Listed Channels"), QString(), tr("Close"),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_proxy(new ListedChannelsProxyModel(listedChannelsOf(base::ContextMember::context()), this))
    , m_list(new SearchableList(m_proxy, px(RowHeight), this))
    , m_retryTimer(this)
{
    m_list->setItemDelegate(new ListedChannelDelegate(m_list));
    m_list->setModel(m_proxy);
    m_list->setEmptyText(tr("No channels found"));
    m_list->listView()->setAccessibleName(tr("Listed Channels"));
    connect(m_list->listView(), &QAbstractItemView::clicked, this,
            &ListedChannelsDialog::onChannelItemClicked);
    // One timeout gives one load. A further one needs another error to start the timer again.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &ListedChannelsDialog::loadChannels);
    setFocusProxy(m_list);
}

void ListedChannelsDialog::onShown()
{
    loadChannels();
}

void ListedChannelsDialog::loadChannels()
{
    m_list->setEmptyText(tr("Loading..."));
    base::Context* own = base::ContextMember::context();
    if (own == nullptr) {
        return;
    }
    // The wrapper belongs to the context, so both callbacks can outlive the dialog and check the
    // guard first.
    QPointer<ListedChannelsDialog> self(this);
    own->apiWrapper()->getListedChannels(
        [self](const QList<base::CVChannel*>& channels) {
            if (!self.isNull()) {
                self->onChannels(channels);
            }
        },
        [self](const Error& error) {
            if (!self.isNull()) {
                self->onChannelsError(error);
            }
        });
}

void ListedChannelsDialog::onChannels(const QList<base::CVChannel*>& channels)
{
    // The count and the back-off are reset together, so a later load starts again with the full
    // number of retries and the shortest wait.
    m_retries = 0;
    m_backoff.reset();
    m_list->setEmptyText(tr("No channels found"));
    // The model is looked up anew, because the answer comes later. Without one the channels are
    // dropped.
    if (ModelListedChannels* listed = listedChannelsOf(base::ContextMember::context())) {
        for (base::CVChannel* channel : channels) {
            listed->addChannel(channel);
        }
    }
}

void ListedChannelsDialog::onChannelsError(const Error& error)
{
    // Asked again after the shared back-off a few times, never at once: a flood wait would only
    // grow, and a server that keeps timing out would be asked for as long as the dialog lives.
    if (error.isRetryable() && m_retries < MaxRetries) {
        ++m_retries;
        m_retryTimer.start(m_backoff.nextDelayMs(error));
        return;
    }
    m_retries = 0;
    m_backoff.reset();
    UiFacade::instance()->showErrorMessage(tr("Failed to get listed channels"), QString());
}

void ListedChannelsDialog::onChannelItemClicked(const QModelIndex& index)
{
    // Clicks count only while the pointer is over the view. An invalid index has row and column -1
    // and is turned away too.
    if (!m_list->listView()->testAttribute(Qt::WA_UnderMouse) || index.row() < 0 || index.column() < 0 ||
        m_list->listView()->model() == nullptr) {
        return;
    }
    // The role must hold a CVChannel pointer stored as void*, as the static_cast cannot detect
    // another type. A missing value gives null and the click does nothing.
    auto* channel = static_cast<base::CVChannel*>(index.data(ModelListedChannels::ObjectRole).value<void*>());
    if (channel != nullptr) {
        UiFacade::instance()->showPeerHistory(channel);
        finish();
    }
}

void ListedChannelsDialog::layoutContent()
{
    m_list->setGeometry(0, 0, contentWidth(), height());
}

} // namespace cvd::gui
