#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <functional>

namespace cvd::base {

class AccountSubscriber;
class PersistentAccount;
class PersistentAccountSubscriber;
class TempAccount;

// The identity under which the client talks to the service; id 0 is no account.
class Account
{
public:
    explicit Account(qint64 id);
    virtual ~Account();

    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    virtual bool isPersistent() const = 0;
    virtual PersistentAccount* asPersistent() = 0;
    virtual bool isTemporary() const = 0;
    virtual TempAccount* asTemporary() = 0;
    virtual bool canUseMeetings() const = 0;
    virtual bool canUseBusinessProfiles() const = 0;
    virtual bool canUseCalls() const = 0;
    virtual bool hasHomeScreen() const = 0;

    qint64 id() const { return m_id; }
    bool isEmpty() const { return m_id == 0; }

    void subscribe(AccountSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void unsubscribe(AccountSubscriber* subscriber) { m_subscribers.remove(subscriber); }
    void notifyAccountUpdated();

protected:
    // Calls the function on every subscriber of the moment that is still subscribed when its turn
    // comes, so that a subscriber may come or go inside a call.
    void forEachSubscriber(const std::function<void(AccountSubscriber*)>& call);
    void forEachPersistentSubscriber(const std::function<void(PersistentAccountSubscriber*)>& call);

private:
    QSet<AccountSubscriber*> m_subscribers;
    qint64 m_id;
};

} // namespace cvd::base
