/*
 * Records message and error boxes as text, and makes an ApiUi the current instance for the length
 * of a scope. A test typically pairs the two, then reads events, where both kinds of box share one
 * list in the order shown.
 */
#pragma once

#include "base/api/apiui.h"

#include <QStringList>

// Writes down the message and error boxes; the other screens do nothing.
class RecordingBoxes : public cvd::base::ApiUi
{
public:
    void showMessage(const QString& text, const QString&) override { events.append("message " + text); }
    void showErrorMessage(const QString& text, const QString&) override { events.append("error " + text); }
    void showPeerInfo(cvd::base::CVPeerData*) override {}
    void showPeerHistory(cvd::base::CVPeerData*) override {}
    void showJoinAnonymousChat(cvd::base::anonymous::CVAnonymousChat*) override {}
    void showAddChannelMembers(cvd::base::CVChannel*) override {}
    void confirmLeaveOrganization(bool, const QString&) override {}
    void askTwoAuthPassword(std::function<void(const QString&)>) override {}

    QStringList events;
};

// The boxes the API wrapper shows while it lives.
class ApiUiInstance
{
public:
    // The pointer is not owned, so ui must outlive this object. The destructor sets null rather
    // than any earlier instance, so scopes do not nest.
    explicit ApiUiInstance(cvd::base::ApiUi* ui) { cvd::base::ApiUi::setInstance(ui); }
    ~ApiUiInstance() { cvd::base::ApiUi::setInstance(nullptr); }
    ApiUiInstance(const ApiUiInstance&) = delete;
    ApiUiInstance& operator=(const ApiUiInstance&) = delete;
};
