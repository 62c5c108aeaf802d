#pragma once

#include "gui/widgets/dialog.h"
#include "rpc/rpcsender.h"
#include "tl/core/error.h"
#include "tl/core/tlptr.h"

#include <QModelIndex>

class QSortFilterProxyModel;

namespace tl::auth {
class TL_authSession;
class TLActiveSessions;
} // namespace tl::auth

namespace cvd {
class ModelAuthSessions;
}

namespace cvd::gui {

class AuthSessionDelegate;
class ListView;
class TextButton;

// The account's signed-in sessions: this one on top, the others newest first with "Terminate",
// and a button that ends all the others. It sends its own account requests, one at a time.
class ActiveSessionsDialog : public Dialog, public rpc::RpcSender
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 65;

    ActiveSessionsDialog();
    ~ActiveSessionsDialog() override;

    ModelAuthSessions* model() const { return m_model; }
    QSortFilterProxyModel* sortedModel() const { return m_sorted; }
    ListView* listView() const { return m_list; }
    AuthSessionDelegate* delegate() const { return m_delegate; }
    TextButton* terminateAllButton() const { return m_terminateAll; }
    // Null until the list arrived.
    const tl::auth::TL_authSession* currentSession() const { return m_current.data(); }

    void loadSessions();
    void terminateSession(quint64 authKeyId);
    void terminateAll();

    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

public slots:
    void onTerminateAllClicked();
    void askTerminateSession(const QModelIndex& index);

private:
    void onSessionsLoaded(const tl::auth::TLActiveSessions& sessions);
    void showTerminationError(const char* request, const Error& error, const QString& text,
                              const QString& dialogId);

    ModelAuthSessions* m_model;
    tl::Ptr<tl::auth::TL_authSession> m_current;
    ListView* m_list;
    QSortFilterProxyModel* m_sorted;
    AuthSessionDelegate* m_delegate;
    TextButton* m_terminateAll;
};

} // namespace cvd::gui
