/*
 * Links an account to its subscribers: notifications walk a copy of the set, and the destructor
 * detaches each subscriber before telling it.
 */
#include "base/manager/account.h"

#include "base/manager/accountsubscriber.h"
#include "base/manager/persistentaccountsubscriber.h"

namespace cvd::base {

Account::Account(qint64 id)
    : m_id(id)
{}

Account::~Account()
{
    // One at a time from the live set: a subscriber destroyed by another's hook leaves it.
    while (!m_subscribers.isEmpty()) {
        AccountSubscriber* subscriber = *m_subscribers.begin();
        m_subscribers.erase(m_subscribers.begin());
        // The link is cleared before the hook, so the hook finds a subscriber that no longer
        // points here.
        subscriber->m_account = nullptr;
        subscriber->onAccountDestroyed();
    }
}

void Account::notifyAccountUpdated()
{
    forEachSubscriber([](AccountSubscriber* subscriber) { subscriber->onAccountUpdated(); });
}

void Account::forEachSubscriber(const std::function<void(AccountSubscriber*)>& call)
{
    const QSet<AccountSubscriber*> subscribers = m_subscribers;
    for (AccountSubscriber* subscriber : subscribers) {
        // An earlier call may have removed this subscriber, leaving its pointer in the copy.
        // Subscribers added meanwhile wait for the next round.
        if (m_subscribers.contains(subscriber)) {
            call(subscriber);
        }
    }
}

void Account::forEachPersistentSubscriber(const std::function<void(PersistentAccountSubscriber*)>& call)
{
    forEachSubscriber([&call](AccountSubscriber* subscriber) {
        if (subscriber->isPersistentSubscriber()) {
            call(subscriber->asPersistentSubscriber());
        }
    });
}

} // namespace cvd::base
