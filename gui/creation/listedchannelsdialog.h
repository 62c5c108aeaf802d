#pragma once

#include "base/manager/retrybackoff.h"
#include "gui/widgets/contextdialog.h"

#include <QModelIndex>
#include <QTimer>

namespace cvd {
class Error;
class ListedChannelsProxyModel;
} // namespace cvd

namespace cvd::base {
class CVChannel;
}

namespace cvd::gui {

class SearchableList;

// The organization's listed channels with a search; a click opens the channel's history.
// Nothing in the program opens it: the dialog is defined in full but no screen has a control
// that leads to it, so it is kept with its tests.
class ListedChannelsDialog : public ContextDialog
{
    Q_OBJECT

public:
    // Refused retryable loads are asked again after the shared back-off, this often at most.
    static constexpr int MaxRetries = 3;

    ListedChannelsDialog();

    SearchableList* list() const { return m_list; }
    QTimer* retryTimer() { return &m_retryTimer; }

    void loadChannels();
    void onShown() override;
    void layoutContent() override;

public slots:
    void onChannelItemClicked(const QModelIndex& index);

private:
    void onChannels(const QList<base::CVChannel*>& channels);
    void onChannelsError(const Error& error);

    ListedChannelsProxyModel* m_proxy;
    SearchableList* m_list;
    QTimer m_retryTimer;
    base::RetryBackoff m_backoff;
    int m_retries = 0;
};

} // namespace cvd::gui
