#pragma once

namespace cvd::base {

class Account;
class PersistentAccountSubscriber;

// Watches one account from its construction until it or the account is destroyed; a subscriber
// whose account is gone keeps no link to a later one.
class AccountSubscriber
{
public:
    explicit AccountSubscriber(Account* account);
    virtual ~AccountSubscriber();

    AccountSubscriber(const AccountSubscriber&) = delete;
    AccountSubscriber& operator=(const AccountSubscriber&) = delete;

    virtual void onAccountUpdated() {}
    // Called while the account is destroyed, after account() became null.
    virtual void onAccountDestroyed() {}
    virtual bool isPersistentSubscriber() const { return false; }
    virtual PersistentAccountSubscriber* asPersistentSubscriber() { return nullptr; }

    Account* account() const { return m_account; }

private:
    friend class Account;

    Account* m_account;
};

} // namespace cvd::base
