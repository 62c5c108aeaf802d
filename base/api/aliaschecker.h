#pragma once

#include "rpc/rpcsenderactivecontext.h"
#include "tl/core/tlptr.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

namespace tl::alias {
class TLAliasType;
class TLCheckAliasResponse;
} // namespace tl::alias

namespace cvd {

class Error;

// Turns the alias a form is being given into a state the form shows: checked locally for its
// length and against the current alias, otherwise asked of the server in the active context,
// at most once per 250 ms pause in the typing and one request at a time.
class AliasChecker : public QObject, public rpc::RpcSenderActiveContext
{
    Q_OBJECT

public:
    enum State
    {
        Checking = 0,
        Cleared = 1,
        Unchanged = 2,
        Available = 3,
        Occupied = 4,
        TooShort = 5,
        // The server did not answer the check; retry asks again.
        Failed = 6,
    };

    // The conversation a creation form is making, which has no alias yet.
    enum NewConversation
    {
        NewChat,
        NewChannel,
        NewAnonymousChat,
    };

    static constexpr int DebounceMs = 250;

    AliasChecker(tl::Ptr<tl::alias::TLAliasType> aliasType, const QString& currentAlias,
                 QObject* parent = nullptr);
    explicit AliasChecker(NewConversation conversation, QObject* parent = nullptr);
    // The checker of the own username.
    explicit AliasChecker(const QString& currentUsername, QObject* parent = nullptr);

    qint32 state() const { return m_state; }
    bool isValid() const { return m_state == Cleared || m_state == Unchanged || m_state == Available; }
    // The debounce timer, for the forms' tests to fire without waiting.
    QTimer* timer() { return &m_timer; }

signals:
    void stateChanged();

public slots:
    void check(const QString& alias);
    void onTimerTimeout();
    // The failed text checked again at once.
    void retry();

private:
    void setState(qint32 state);
    void onCheckResult(const tl::alias::TLCheckAliasResponse& answer);
    void onCheckError(const Error& error);

    tl::Ptr<tl::alias::TLAliasType> m_aliasType;
    QString m_currentAlias;
    qint32 m_state = Cleared;
    QString m_pending;
    QTimer m_timer;
};

} // namespace cvd
