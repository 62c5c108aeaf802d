#pragma once

#include "base/manager/retrybackoff.h"
#include "gui/screens/pages/mainscreenpagewithsearch.h"

#include <QTimer>

class Error;

namespace cvd::base {
class CVChannel;
}

namespace cvd {
class ListedChannelsProxyModel;
class ModelDialogsProxy;
class ModelMessagesSearch;
} // namespace cvd

namespace cvd::gui {

class CommonDelegate;
class ListView;
class SegmentedButton;

// The organization's channels: the user's own and the listed ones in two tabs, and a search for
// messages in channels; choosing a row opens its channel.
class PageChannels : public MainScreenPageWithSearch
{
    Q_OBJECT

public:
    explicit PageChannels(MainScreen* screen, base::Context* context = nullptr);

    PageId pageId() const override { return PageId::Channels; }
    void initialize() override;

    void setSearchMode(bool on);
    bool isSearchMode() const { return m_searchMode; }
    ListView* list() const { return m_list; }
    SegmentedButton* tabs() const { return m_tabs; }
    // "New Channel" while the organization lets the user create channels.
    void updateActions();

public slots:
    void onListItemPressed(const QModelIndex& index);

protected:
    void layoutContent() override;
    void onSearchTextChanged(const QString& query) override;
    void onSearchCleared() override;
    void onActivePeerChanged(base::CVPeerData* peer, bool flag) override;
    void onRolesChanged() override;

private:
    void requestListedChannels();
    void onListedChannels(const QList<base::CVChannel*>& channels);
    void onListedChannelsError(const Error& error);
    void showTab(int index);

    bool m_searchMode = false;
    ModelDialogsProxy* m_dialogs;
    ModelMessagesSearch* m_messages;
    ListedChannelsProxyModel* m_listed;
    SegmentedButton* m_tabs;
    ListView* m_list;
    CommonDelegate* m_delegate;
    base::RetryBackoff m_backoff;
    int m_retries = 0;
    QTimer m_retryTimer;
};

} // namespace cvd::gui
