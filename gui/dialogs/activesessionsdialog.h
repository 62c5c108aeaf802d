#pragma once

#include "base/api/apiwrapper.h"
#include "base/api/authsession.h"
#include "gui/widgets/dialog.h"

#include <QModelIndex>

#include <optional>

class QSortFilterProxyModel;

namespace cvd {
class ModelAuthSessions;
}

namespace cvd::gui {

class AuthSessionDelegate;
class ListView;
class TextButton;

// The account's signed-in sessions: this one on top, the others newest first with "Terminate",
// and a button that ends all the others. It sends its own account requests, one at a time.
class ActiveSessionsDialog : public Dialog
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
    const base::AuthSession* currentSession() const { return m_current ? &*m_current : nullptr; }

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
    void onSessionsLoaded(const QList<base::AuthSession>& sessions);
    void showTerminationError(const char* request, const Error& error, const QString& text,
                              const QString& dialogId);

    // Sends the account's requests; its end cancels them.
    base::ApiWrapper m_api{nullptr};
    ModelAuthSessions* m_model;
    std::optional<base::AuthSession> m_current;
    ListView* m_list;
    QSortFilterProxyModel* m_sorted;
    AuthSessionDelegate* m_delegate;
    TextButton* m_terminateAll;
};

} // namespace cvd::gui
