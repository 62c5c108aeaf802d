/*
 * Supplies the surroundings a manager test needs: a clock set by hand, a host that records what
 * the managers ask of the user interface, and a network service whose state the test reports.
 * ReplyTable plays the back end on the service's main session. A test registers replies, lets the
 * code under test queue its requests and calls pump(), which sends them and delivers the answers.
 * Nothing here moves by itself: time, network state and answers change only when the test or the
 * managers act.
 */
#pragma once

#include "base/context/scheduledcallkey.h"
#include "base/history/historymessage.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/eventnotification.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/scheduledmeeting.h"
#include "devserver/demo/demoaccount.h"
#include "net/iclock.h"
#include "net/networkservicesubscriber.h"
#include "rpc/rpcabstractcallback.h"
#include "tests/net/connectionside.h"
#include "tests/rpc/rpcfixture.h"
#include "tl/core/cvlobject.h"
#include "tl/generated/tl.h"

#include <QList>
#include <QMap>
#include <QStringList>

// An organization named "Organization <id>", registered or open for registration.
inline tl::Ptr<tl::organization::TL_organization> organization(qint32 id, bool registered)
{
    // Id 5 gives the title "Organization 5", so a test can tell organizations apart by title
    // alone.
    return cvd::devserver::DemoAccount::organization(id, QStringLiteral("Organization %1").arg(id),
                                                     registered);
}

// A clock the test sets: server seconds and monotonic milliseconds.
class FakeClock : public cvd::net::IClock
{
public:
    qint32 serverNow() const override { return server; }
    qint64 elapsedMs() const override { return elapsed; }

    // The two values are independent and stand still until set. To let 30 seconds pass on both,
    // add 30 here and 30000 to the elapsed time.
    qint32 server = 1700000000;
    qint64 elapsed = 100000;
};

// The program around the managers, writing down what it is asked to do.
class RecordingHost : public cvd::base::AppManagerHost
{
public:
    bool isLocked() const override { return locked; }
    bool startedAfterCrash() const override { return crashed; }
    bool hasPasscode() const override { return passcode; }
    void clearPasscode() override { events.append(QStringLiteral("clearPasscode")); }
    void saveSecureSettings() override { events.append(QStringLiteral("saveSecureSettings")); }
    void quit() override { events.append(QStringLiteral("quit")); }
    void updateUninstallInfo() override { events.append(QStringLiteral("updateUninstallInfo")); }
    void requestUpdateCheck() override { events.append(QStringLiteral("requestUpdateCheck")); }
    void sendPendingDumps() override { events.append(QStringLiteral("sendPendingDumps")); }
    qint64 userIdleTimeMs() const override { return idleMs; }
    void showMainWindow() override { events.append(QStringLiteral("showMainWindow")); }
    void showScreen(cvd::ScreenId screen) override
    {
        // Kept twice: as a value for checks on screens alone, and as text among the events to show
        // its place between the other calls.
        screens.append(screen);
        events.append(QStringLiteral("screen %1").arg(int(screen)));
    }
    void showMessage(const QString& text, const QString& dialogId) override
    {
        // Passing both texts to one arg() call fills the places at once, so a "%2" inside the
        // message text is left as it is.
        messages.append(QStringLiteral("message %1|%2").arg(text, dialogId));
    }
    void showErrorMessage(const QString& text, const QString& dialogId) override
    {
        messages.append(QStringLiteral("error %1|%2").arg(text, dialogId));
    }
    void offerCrashLog(const QString& text) override
    {
        messages.append(QStringLiteral("crash %1").arg(text));
    }
    void offerUpdateCheck(const QString& text) override
    {
        messages.append(QStringLiteral("update check %1").arg(text));
    }
    void showConnectionStateDialog(cvd::NetworkService*) override
    {
        events.append(QStringLiteral("connectionDialog"));
    }
    void closeAll() override { events.append(QStringLiteral("closeAll")); }
    void refreshCallGui() override { events.append(QStringLiteral("refreshCallGui")); }
    void refreshMainWindow() override { events.append(QStringLiteral("refreshMainWindow")); }
    bool isMainWindowActive() const override { return windowActive; }
    void showPeerHistory(cvd::base::Context*, const cvd::base::PeerId&) override
    {
        events.append(QStringLiteral("showPeerHistory"));
    }
    void askAccountPassword(std::function<void(const QString&)> entered) override
    {
        messages.append(QStringLiteral("askPassword"));
        // Nothing is entered here. The test plays the user by calling the stored function with a
        // password, at the moment it chooses.
        passwordEntered = std::move(entered);
    }
    void confirmDeleteAccount(bool creator, const QString& password) override
    {
        // The flag is written as a number, so a creator with the password "abc" gives
        // "confirmDelete 1|abc".
        messages.append(QStringLiteral("confirmDelete %1|%2").arg(creator).arg(password));
    }
    void showMainPage() override { events.append(QStringLiteral("showMainPage")); }
    void showWaitingRoom(cvd::base::Context*, const cvd::base::InvitationInfo& info) override
    {
        events.append(QStringLiteral("showWaitingRoom %1").arg(info.title()));
    }
    void showWaitingRoom(cvd::base::Context*, cvd::base::meetings::ScheduledMeeting* meeting) override
    {
        // Gives the same event text as the overload for invitations, so the log alone does not
        // tell which of the two was called. The meeting must not be null, as its title is read.
        events.append(QStringLiteral("showWaitingRoom %1").arg(meeting->title()));
    }
    void showJoinCallDialog(cvd::base::Context*, const cvd::base::InvitationInfo& info,
                            bool anonymousChat) override
    {
        events.append(QStringLiteral("showJoinCallDialog %1 %2").arg(info.title()).arg(anonymousChat));
    }
    void showCallScreen(cvd::base::Context*, const cvd::base::PeerId& chat) override
    {
        // Only the id is written, not the kind of the peer, unlike in showConferenceInvitation.
        events.append(QStringLiteral("showCallScreen %1").arg(chat.id));
    }
    void askGuestName(cvd::base::Context*, std::function<void(const QString&)> entered) override
    {
        events.append(QStringLiteral("askGuestName"));
        // Held until the test calls it with a name; a later request replaces the function.
        guestNameEntered = std::move(entered);
    }
    void setCallGuiMode(cvd::CallGuiMode mode) override
    {
        events.append(QStringLiteral("setCallGuiMode %1").arg(int(mode)));
    }
    void showScheduledCall(cvd::base::Context*, const cvd::base::ScheduledCallKey& call) override
    {
        events.append(QStringLiteral("showScheduledCall %1").arg(call.callId));
    }
    void showScheduledMeeting(cvd::base::Context*, quint64 meetingId) override
    {
        events.append(QStringLiteral("showScheduledMeeting %1").arg(meetingId));
    }
    void dropCurrentCall() override { events.append(QStringLiteral("dropCurrentCall")); }
    bool isCallActive() const override { return callActive; }
    void askJoinMeeting(cvd::base::Context*, const cvd::base::InvitationInfo& info) override
    {
        events.append(QStringLiteral("askJoinMeeting %1").arg(info.meetingId()));
    }
    void showConferenceInvitation(cvd::base::Context*, const cvd::base::PeerId& chat, bool ring) override
    {
        // Kind and id are joined by a colon and the ring flag follows as 0 or 1, so kind 2, id 7
        // with ringing ends in "2:7 1".
        events.append(
            QStringLiteral("showConferenceInvitation %1:%2 %3").arg(chat.kind).arg(chat.id).arg(ring));
    }
    void closeConferenceInvitation() override { events.append(QStringLiteral("closeConferenceInvitation")); }
    void showTextNotification(const QString& text) override
    {
        messages.append(QStringLiteral("notification %1").arg(text));
    }
    bool notifyMessage(cvd::base::Context*, const cvd::base::HistoryMessage* message, bool playSound) override
    {
        // Recorded before the result is given, so a message is listed here even when the test has
        // the host say that it showed nothing.
        notified.append(QStringLiteral("%1 %2").arg(message->id()).arg(playSound ? "sound" : "silent"));
        return showsNotifications;
    }
    void removeNotifications(qint64 organizationId, const cvd::base::PeerId& peer,
                             qint32 maxMessageId) override
    {
        // For organization 5, a peer of kind 1 with id 9 and messages up to 40 the entry is "5 1:9
        // 40".
        removed.append(
            QStringLiteral("%1 %2:%3 %4").arg(organizationId).arg(peer.kind).arg(peer.id).arg(maxMessageId));
    }
    void removeNotificationsByKey(const QString& key) override { removedKeys.append(key); }
    // Only the address is kept and never read through, so a test should compare pointers and not
    // use the peer after it may be gone.
    void removeToastImage(const cvd::base::CVPeerData* peer) override { removedToastImages.append(peer); }
    // Id, the five texts and the kind, joined by "|".
    void showEventNotification(const cvd::base::EventNotification& notification,
                               std::function<void(int)> onAction) override
    {
        notifications.append(QStringList{notification.id, notification.title, notification.text,
                                         notification.detail, notification.firstButton,
                                         notification.secondButton, QString::number(notification.kind)}
                                 .join(QLatin1Char('|')));
        // Appended together with the text above, so the same index in both lists belongs to one
        // notification. Calling the function at that index with a number plays the user's action
        // on it.
        notificationActions.append(std::move(onAction));
    }
    // Only the call is logged; the recorded notifications and their actions stay in their lists.
    void clearNotifications() override { events.append(QStringLiteral("clearNotifications")); }
    // Every call adds an entry, also when the value is the same as before, so repeated calls show
    // up.
    void setNotificationsHeld(bool held) override { holds.append(held); }
    void stopAnimations() override { events.append(QStringLiteral("stopAnimations")); }
    void resetFileTasks() override { events.append(QStringLiteral("resetFileTasks")); }
    void resetMedia() override { events.append(QStringLiteral("resetMedia")); }
    void cleanupAllCachedData() override { events.append(QStringLiteral("cleanupAllCachedData")); }

    // The flags answer the managers' questions and are set by the test. By default the program is
    // unlocked, has no passcode, did not crash, has its window active and is in no call.
    bool locked = false;
    bool crashed = false;
    bool passcode = false;
    bool windowActive = true;
    bool callActive = false;
    bool showsNotifications = true;
    QStringList removedKeys;
    QList<const cvd::base::CVPeerData*> removedToastImages;
    // Empty until askGuestName has been called; calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(const QString&)> guestNameEntered;
    qint64 idleMs = 0;
    QStringList events;
    QStringList notifications;
    QList<std::function<void(int)>> notificationActions;
    QStringList messages;
    QList<cvd::ScreenId> screens;
    QList<bool> holds;
    // Message notifications as "<id> sound|silent", removals as "<org> <kind>:<id> <max>".
    QStringList notified;
    QStringList removed;
    std::function<void(const QString&)> passwordEntered;
};

// The network service with real sessions whose start and stop are counted and whose state and
// subscribers the test drives.
class ManagerNetworkService : public TestNetworkService
{
public:
    // Changes the state without telling the subscribers, so a test that wants them to hear of it
    // calls report() afterwards.
    void start() override
    {
        ++starts;
        currentState = Connecting;
    }
    void stop(bool) override
    {
        // Counted on each call, also when already stopped, and the argument is ignored.
        ++stops;
        currentState = Stopped;
    }
    // The keys are only collected, in the order they were set; the last entry is the current one.
    void setAuthKey(cvd::base::AuthKeyPtr key) override { authKeys.append(key); }
    void setGlobalCallback(QSharedPointer<cvd::net::RequestCallback> callback) override
    {
        // Kept for the test, which can call it in the place of the service.
        globalCallback = std::move(callback);
    }
    // Duplicates are not filtered: an object subscribed twice is told twice, and one unsubscribe
    // removes both entries.
    void subscribe(cvd::NetworkServiceSubscriber* subscriber) override { subscribers.append(subscriber); }
    void unsubscribe(cvd::NetworkServiceSubscriber* subscriber) override
    {
        subscribers.removeAll(subscriber);
    }

    // Sets the state and tells the subscribers, as the service does.
    void report(qint32 state)
    {
        // Set before anyone is told, so a subscriber that asks for the state from its callback
        // sees the new one.
        currentState = state;
        // A copy, because a callback may subscribe or unsubscribe and so change the list under the
        // loop. Those in the list at the start are told, and one added meanwhile waits for the
        // next report.
        const QList<cvd::NetworkServiceSubscriber*> current = subscribers;
        for (cvd::NetworkServiceSubscriber* subscriber : current) {
            subscriber->onNetworkStateChanged(state);
        }
    }

    int starts = 0;
    int stops = 0;
    QList<cvd::base::AuthKeyPtr> authKeys;
    QSharedPointer<cvd::net::RequestCallback> globalCallback;
    QList<cvd::NetworkServiceSubscriber*> subscribers;
};

// Answers what the main session queued from a table of replies by request constructor id, as the
// back end would: a TL object, an error object, or nothing. A request made inside an organization
// is looked up by the request it wraps. Every sent request is written down with its bytes.
class ReplyTable
{
public:
    // The object is written to a stream when the reply is used, so it must be set. The flag
    // decides whether the client receives it as a result or as an error.
    struct Reply
    {
        tl::Ptr<tl::core::CVLObject> object;
        bool isError = false;
    };
    // For a request wrapped for an organization these are the inner request and the organization's
    // id; otherwise the id stays 0.
    struct Sent
    {
        quint32 typeId = 0;
        qint32 organizationId = 0;
        tl::Ptr<tl::core::CVLObject> request;
    };

    // The session belongs to the service, which must therefore outlive the table.
    explicit ReplyTable(TestNetworkService& service)
        : m_session(service.session(0))
        , m_connection(*m_session)
    {}

    // Replies are used in order; the last one stays for later requests. No entry: no answer.
    void setReplies(quint32 requestTypeId, QList<Reply> replies)
    {
        // Replaces what was left of an earlier list for this id. An empty list makes the request
        // go unanswered again.
        m_replies[requestTypeId] = std::move(replies);
    }
    void answerWith(quint32 requestTypeId, tl::Ptr<tl::core::CVLObject> object)
    {
        // With a single entry the reply is never used up, so it answers each later request of this
        // type too.
        setReplies(requestTypeId, {{std::move(object), false}});
    }
    void failWith(quint32 requestTypeId, tl::Ptr<tl::core::CVLObject> error)
    {
        setReplies(requestTypeId, {{std::move(error), true}});
    }

    // Sends what is queued and delivers the answers; returns the requests sent.
    QList<Sent> pump()
    {
        // Holds this round only and is what the caller gets, while the public list gathers all
        // rounds.
        QList<Sent> now;
        const QList<QSharedPointer<cvd::net::Request>> requests = m_connection.sendQueued();
        for (const QSharedPointer<cvd::net::Request>& request : requests) {
            // The transport's own requests (dropped answers) are not the back end's business here.
            if (request->object()->typeId() == tl::MTPRpcDropAnswer::TypeId) {
                // Neither listed nor answered, so tests that count requests are not disturbed by
                // them.
                continue;
            }
            Sent sent{request->object()->typeId(), 0, request->object()};
            // A wrapper for organization 5 around a request is listed and looked up under the
            // inner request's id, with 5 beside it. Replies registered for the wrapper's own id
            // are thus never used.
            if (const auto wrapper = request->object().dynamicCast<tl::TL_invokeInOrganization>()) {
                sent.typeId = wrapper->query->typeId();
                sent.organizationId = wrapper->organizationId;
                sent.request = wrapper->query;
            }
            now.append(sent);
            // Looking up an unknown id inserts an empty list, which means the same as no entry. It
            // is a reference so that taking a reply below changes the table.
            QList<Reply>& replies = m_replies[sent.typeId];
            if (replies.isEmpty()) {
                continue;
            }
            // With replies A and B the first request takes A and leaves B alone in the list; the
            // second and all later ones get B without removing it.
            const Reply reply = replies.size() > 1 ? replies.takeFirst() : replies.first();
            tl::core::TLstream body;
            reply.object->toStream(body);
            // The answer goes to the message id of the request as it was sent, the wrapper where
            // there is one, since that is the message the client is waiting on.
            m_connection.answer(request->messageId(), body, reply.isError);
        }
        // Called once, after the answers of the whole round are in place. The queue was emptied
        // before this, so a request queued in response to an answer is not in this result and
        // needs another pump().
        m_session->responseReceived();
        // Done after delivery, so code run by an answer still finds only the earlier rounds in
        // this list.
        sent += now;
        return now;
    }

    // One id for each request in sending order, duplicates kept, which lets a test compare the
    // whole course of requests with a list.
    QList<quint32> sentTypeIds() const
    {
        QList<quint32> ids;
        for (const Sent& entry : sent) {
            ids.append(entry.typeId);
        }
        return ids;
    }

    QList<Sent> sent;

private:
    // Must stay declared before the connection, which is built from it: members are initialized in
    // the order of declaration.
    cvd::net::Session* m_session;
    ConnectionSide m_connection;
    QMap<quint32, QList<Reply>> m_replies;
};
