#pragma once

#include "base/manager/accountsubscriber.h"

namespace cvd::base {

class CVOrganization;
class PersistentAccount;

// A subscriber that is also told of the organizations of a signed-in account.
class PersistentAccountSubscriber : public AccountSubscriber
{
public:
    using AccountSubscriber::AccountSubscriber;

    bool isPersistentSubscriber() const override { return true; }
    PersistentAccountSubscriber* asPersistentSubscriber() override { return this; }

    virtual void onOrganizationAdded(CVOrganization*) {}
    virtual void onOrganizationUpdated(CVOrganization*) {}
    virtual void onOrganizationRemoved(CVOrganization*) {}
    virtual void onOrganizationJoined(CVOrganization*) {}
    virtual void onOrganizationLeft(CVOrganization*) {}

    // The watched account when it is a persistent one.
    PersistentAccount* account() const;
};

} // namespace cvd::base
