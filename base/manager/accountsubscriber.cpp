/*
 * Ties a subscription to the object's lifetime; the destructor's null check covers an account that
 * was destroyed first.
 */
#include "base/manager/accountsubscriber.h"

#include "base/manager/account.h"

namespace cvd::base {

AccountSubscriber::AccountSubscriber(Account* account)
    : m_account(account)
{
    if (m_account != nullptr) {
        m_account->subscribe(this);
    }
}

AccountSubscriber::~AccountSubscriber()
{
    if (m_account != nullptr) {
        m_account->unsubscribe(this);
    }
}

} // namespace cvd::base
