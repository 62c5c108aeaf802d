#pragma once

#include "base/manager/accountsubscriber.h"
#include "core/asyncop.h"
#include "gui/screens/pages/mainscreenpagewithsearch.h"

#include <QModelIndex>

#include <memory>

class QAbstractItemDelegate;
class QAbstractItemModel;

namespace cvd {
class ModelBotsSearch;
class ModelBusinessSearch;
class ModelDialogsProxy;
class ModelMessagesSearch;
class ModelOverallSearchProxy;
class ModelPeerMessagesSearch;
class ModelPeopleSearch;
} // namespace cvd

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class BusinessSearchFilterWidget;
class IconButton;
class ListView;
class SearchModePanel;

// The chats of the context (page 0), or its visits (page 1): the dialog list, and the searches
// the header's line switches to as the user types.
class PageChats : public MainScreenPageWithSearch, public base::AccountSubscriber
{
    Q_OBJECT

public:
    enum SearchMode
    {
        NoSearch = 0,
        EverythingSearch = 1,
        MessagesSearch = 2,
        PeopleSearch = 3,
        BusinessSearch = 4,
        BotsSearch = 5,
        ChatMessagesSearch = 6,
    };

    PageChats(MainScreen* screen, bool visitsMode);
    ~PageChats() override;

    PageId pageId() const override { return m_listKind == 0 ? PageId::Chats : PageId::Visits; }
    QRect headerRect() const override;

    void setSearchMode(int mode);
    int searchMode() const { return m_searchMode; }
    // The search in the open chat; null ends it.
    void searchInChat(base::CVPeerData* peer);
    bool isMessagesSearchMode() const { return m_searchMode == ChatMessagesSearch; }
    void updateControls();

    int listKind() const { return m_listKind; }
    ListView* list() const { return m_list; }
    IconButton* bookmarksButton() const { return m_bookmarksButton; }
    SearchModePanel* searchModePanel() const { return m_searchModePanel; }
    BusinessSearchFilterWidget* businessFilter() const { return m_businessFilter; }
    // The model the list shows in a mode.
    QAbstractItemModel* modeModel(int mode) const;

    void onAccountUpdated() override;
    void onActivePeerChanged(base::CVPeerData* peer, bool opened) override;
    void onPeerClickCallbackChanged(bool on) override;
    void onMessageSent(base::CVPeerData* peer) override;

signals:
    void messagesSearchModeChanged(bool enabled);
    // A message found by the search in the chat was opened there, found by the query.
    void chatMessageOpened(base::CVPeerData* chat, qint32 messageId, const QString& query);

public slots:
    void onListItemPressed(const QModelIndex& index);

protected:
    void layoutContent() override;
    void onSearchTextChanged(const QString& query) override;
    void onSearchCleared() override;

private:
    // The found business's profile, once loaded.
    void openBusinessProfile(const QVariant& card);
    void passQuery(const QString& query);
    void updateSearchPanels();
    // The list's rows are of one height while it shows conversations only: a change of them
    // reads no row's size.
    void updateUniformRows();
    std::unique_ptr<QAbstractItemDelegate> makeDelegate(int mode);
    // The chat of the row's peer becomes current.
    void openChat(const QModelIndex& index, int peerRole);
    // The chat of the row opened at the row's message; null when there is none.
    base::CVPeerData* openChatAt(const QModelIndex& index, int peerRole, int messageRole);

    int m_listKind;
    int m_searchMode = NoSearch;
    ModelDialogsProxy* m_dialogs;
    ModelOverallSearchProxy* m_overallSearch;
    ModelMessagesSearch* m_messagesSearch;
    ModelPeopleSearch* m_peopleSearch;
    ModelBusinessSearch* m_businessSearch;
    ModelPeerMessagesSearch* m_peerMessagesSearch;
    ModelBotsSearch* m_botsSearch;
    IconButton* m_bookmarksButton;
    SearchModePanel* m_searchModePanel;
    BusinessSearchFilterWidget* m_businessFilter;
    AsyncOp m_businessProfileRequest;
    ListView* m_list;
    std::unique_ptr<QAbstractItemDelegate> m_delegate;
};

} // namespace cvd::gui
