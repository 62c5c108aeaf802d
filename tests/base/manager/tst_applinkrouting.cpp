/*
 * Checks what the application manager does with a parsed link: run an operation on the
 * organization's context, let the link wait, sign a guest in, or refuse with a message. A link
 * enters through onAppLink, or through openLink when the pending link matters too. RecordingOpener
 * takes the place of the contexts' operations and keeps the look-up callbacks, which a test calls
 * later as the answer. Results are read from the opener's calls, the host's messages and events,
 * and the requests the backend saw, so tests clear these after setting up and before the step they
 * check.
 */
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/applinkopener.h"
#include "base/manager/applinkslistener.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/invitationinfo.h"
#include "contextfixture.h"
#include "core/globalconfig.h"
#include "managerfixture.h"
#include "managerrig.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/acl.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

#include <QtTest>

using cvd::AppLink;
using cvd::AppLinksListener;
using cvd::base::CVAppManager;
using cvd::base::InvitationInfo;
using cvd::base::PeerId;

namespace {

const QString Prefix = QStringLiteral("corvani:///");

// The contexts' link operations, written down; the invitation look-up keeps its callbacks.
class RecordingOpener : public cvd::base::AppLinkOpener
{
public:
    // Nothing is answered here. The test calls one of the kept callbacks itself, which lets it
    // change the state between question and answer, for instance by removing the context.
    void getInvitationInfo(cvd::base::Context* context, bool isMeeting, const QString& token,
                           InfoResult result, ErrorResult error) override
    {
        // The flag is written as 0 or 1, so a meeting look-up reads "getInvitationInfo 5 1 tok".
        // The token is filled in last, so a percent sign in it cannot be taken for a later
        // placeholder.
        calls.append(QStringLiteral("getInvitationInfo %1 %2 %3")
                         .arg(context->organizationId())
                         .arg(isMeeting)
                         .arg(token));
        // A second look-up overwrites both callbacks, so a test can answer the latest one only.
        infoResult = std::move(result);
        errorResult = std::move(error);
    }
    void openChatInvitation(cvd::base::Context* context, const QString& token) override
    {
        calls.append(QStringLiteral("openChatInvitation %1 %2").arg(context->organizationId()).arg(token));
    }
    void resolveAlias(cvd::base::Context* context, const QString& token) override
    {
        calls.append(QStringLiteral("resolveAlias %1 %2").arg(context->organizationId()).arg(token));
    }
    // Reached without a look-up before it when a guest's context opens its own link, see
    // aGuestContextReoffersItsOwnLinkOnly.
    void startMeeting(cvd::base::Context* context, bool isMeeting, const QString& token) override
    {
        calls.append(
            QStringLiteral("startMeeting %1 %2 %3").arg(context->organizationId()).arg(isMeeting).arg(token));
    }

    QStringList calls;
    // Empty until a look-up was made, and calling an empty std::function throws, hence the check
    // in answerInvitation.
    InfoResult infoResult;
    ErrorResult errorResult;
};

} // namespace

class TestAppLinkRouting : public QObject
{
    Q_OBJECT

private:
    ManagerRig m_rig;
    QStringList m_contextLog;
    RecordingOpener m_opener;

    // Account 7, registered in organization 5 (with its context), invited to 6.
    void signIn(const tl::Ptr<tl::organization::TL_organization>& invited = organization(6, false))
    {
        // The authorization has to be valid before the account arrives. An hour from the rig's
        // clock is enough, as that clock moves only when a test moves it.
        cvd::config::currentAuthKey().expiresAt = m_rig.clock->server + 3600;
        cvd::config::currentAuthKey().kind = 1;
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 7;
        account->joinedOrganizations.append(organization(5, true));
        account->joinedOrganizations.append(invited);
        m_rig.accounts->setAccount(*account);
        // Lets the requests caused by the sign-in be answered now, so they do not mix with those
        // of the link.
        m_rig.backend->pump();
    }

    // Opens a call link to organization 5 and answers its invitation look-up.
    void answerInvitation(const InvitationInfo& info)
    {
        signIn();
        // Without a connection the link would wait and no look-up would be made. Setting the field
        // does not announce a change of state to the manager.
        m_rig.service->currentState = cvd::NetworkService::Connected;
        // The link has the meeting form for each row, also when the info describes a call, so the
        // differences in what is shown come from the info.
        AppLinksListener::openLink(cvd::parseAppLink(Prefix + QStringLiteral("org/5/joinmeeting/tok")));
        // A failure here leaves this helper only; the calling test carries on to its own
        // comparisons.
        QVERIFY(m_opener.infoResult);
        // Cleared between question and answer, so the events that remain are those the answer
        // caused.
        m_rig.host->events.clear();
        m_opener.infoResult(info);
    }

private slots:
    void init()
    {
        m_rig.setUp(&m_contextLog);
        m_rig.manager->setLinkOpener(&m_opener);
        // The assignment replaces the contents and not the object, so the pointer just given to
        // the manager stays good.
        m_opener = RecordingOpener();
        cvd::setPendingAppLink(AppLink());
    }

    void cleanup()
    {
        // The pending link is global and would outlive this rig, so it is emptied before the rig
        // goes.
        cvd::setPendingAppLink(AppLink());
        m_rig.tearDown();
    }

    void routesLinks_data()
    {
        // In the result column, 1 means that an operation or a look-up was started, 2 that the
        // link is to wait, 3 that it is refused with a message, and 0 that the manager leaves it
        // alone. An empty message or call and a request of 0 mean that none is expected.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("call");
        QTest::addColumn<quint32>("request");

        // The connection counts before the account: the user is signed in here, and still the link
        // waits without a message.
        QTest::newRow("not connected") << "org/5/peer" << true << false << false << 2 << ""
                                       << "" << 0u;
        QTest::newRow("locked") << "org/5/calls/tok" << true << true << true << 2 << ""
                                << "" << 0u;
        QTest::newRow("peer link before the account") << "org/5/peer" << false << true << false << 2 << ""
                                                      << "" << 0u;
        QTest::newRow("peer link") << "org/5/peer" << true << true << false << 1 << ""
                                   << "resolveAlias 5 peer" << 0u;
        QTest::newRow("chat invitation") << "org/5/joinchat/tok" << true << true << false << 1 << ""
                                         << "openChatInvitation 5 tok" << 0u;
        // Organization 9 is neither joined nor among the invitations, so waiting would not help
        // and the link fails. Organization 6 in the next row is known but not registered, so its
        // link can wait for the registration.
        QTest::newRow("unknown organization")
            << "org/9/peer" << true << true << false << 3 << "message Community not found.|"
            << "" << 0u;
        QTest::newRow("unregistered organization")
            << "org/6/peer" << true << true << false << 2
            << "message Please register in the community 'Organization 6'|"
            << "" << 0u;
        QTest::newRow("call link") << "org/5/calls/tok" << true << true << false << 1 << ""
                                   << "getInvitationInfo 5 0 tok" << 0u;
        QTest::newRow("meeting link") << "org/5/joinmeeting/tok" << true << true << false << 1 << ""
                                      << "getInvitationInfo 5 1 tok" << 0u;
        // A meeting can be entered as a guest, so a missing account starts a guest sign-in and the
        // link waits for it. A peer link in the same state waits without any request.
        QTest::newRow("meeting link without an account")
            << "org/5/joinmeeting/tok" << false << true << false << 2 << ""
            << "" << quint32(tl::auth::TLPAuthorizeTempAccount::TypeId);
        // With an account but no registration the guest sign-in is another request than without an
        // account. The peer link to the same organization gets a notice instead.
        QTest::newRow("call link of an unregistered organization")
            << "org/6/calls/tok" << true << true << false << 2 << ""
            << "" << quint32(tl::auth::TLPAuthorizeTempUser::TypeId);
        // The account lists organization 5 but its context has been removed, which is a failure
        // and not a reason to wait.
        QTest::newRow("call link without context")
            << "org/5/calls/tok" << true << true << false << 3 << "error Error happened|"
            << "" << 0u;
        QTest::newRow("e-mail confirmation") << "confirm-auth-email/tok" << true << true << false << 0 << ""
                                             << "" << 0u;
    }

    void routesLinks()
    {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(bool, connected);
        QFETCH(bool, locked);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(QString, call);
        QFETCH(quint32, request);
        if (signedIn) {
            signIn();
        }
        // This step is tied to the row by its name, so renaming the row must be done here as well,
        // or its context stays.
        if (QByteArray(QTest::currentDataTag()) == "call link without context") {
            m_rig.manager->removeContext(5, false);
        }
        // Set after the sign-in and directly, so the manager does not run its handling of a
        // changed connection.
        m_rig.service->currentState =
            connected ? cvd::NetworkService::Connected : cvd::NetworkService::Stopped;
        m_rig.host->locked = locked;
        // Both lists may hold traces of the sign-in, and the checks below look at the first
        // message and at the requests sent.
        m_rig.host->messages.clear();
        m_rig.backend->sent.clear();

        const AppLink link = cvd::parseAppLink(Prefix + path);
        // Called on the manager itself instead of through openLink, because the answer it returns
        // is what the table describes.
        QCOMPARE(m_rig.manager->onAppLink(link), result);
        m_rig.backend->pump();
        // value(0) gives an empty string for an empty list, so the rows without a message or a
        // call need no branch.
        QCOMPARE(m_rig.host->messages.value(0), message);
        QCOMPARE(m_opener.calls.value(0), call);
        QCOMPARE(m_rig.backend->sentTypeIds().contains(request), request != 0);
        // Peer and chat links, kinds 1 and 2, must have made the context active by now. For calls
        // and meetings this is checked once the look-up is answered, in opensTheInvitation.
        if (result == AppLinksListener::Handled && link.kind() <= AppLink::JoinChat) {
            QCOMPARE(m_rig.manager->activeContext(), m_rig.manager->findContext(5));
        }
    }

    // The name of a community the user is invited to stands in the notice as it is.
    void anInvitedCommunityIsNamedAsItStands()
    {
        // The name contains control characters: U+0010 at both ends, with U+0007 and U+0001
        // between them.
        const QString command = QString(QChar(0x10)) + QChar(0x07) + QChar(0x01) + QChar(0x10);
        signIn(cvd::devserver::DemoAccount::organization(6, QStringLiteral("Org") + command + "six", false));
        m_rig.service->currentState = cvd::NetworkService::Connected;
        m_rig.host->messages.clear();
        QCOMPARE(m_rig.manager->onAppLink(cvd::parseAppLink(Prefix + QStringLiteral("org/6/peer"))), 2);
        // Each U+0010 comes out as the replacement character U+FFFD, while U+0007, U+0001 and the
        // letters around them are kept, so the length of the name does not change.
        QCOMPARE(m_rig.host->messages.value(0),
                 QStringLiteral("message Please register in the community 'Org") + QChar(0xFFFD) +
                     QChar(0x07) + QChar(0x01) + QChar(0xFFFD) + "six'|");
    }

    void guestOpensNoPeerLink()
    {
        auto permissions = tl::Ptr<tl::acl::TL_tempPermissionSet>::create();
        permissions->organizationId = 5;
        permissions->organizationToken = QStringLiteral("orgtoken");
        tl::auth::TL_tempAuthorization authorization;
        authorization.expires = m_rig.clock->server + 3600;
        authorization.tempAccountId = 99;
        authorization.permissions.append(permissions);
        // The account becomes a temporary one through the authorization alone; no joined
        // organization is involved.
        m_rig.accounts->updateAuthorization(authorization);
        QVERIFY(m_rig.accounts->account()->isTemporary());
        m_rig.service->currentState = cvd::NetworkService::Connected;
        // Created after the guest sign-in, so the count of 1 below covers the link's own log
        // lines.
        LogCapture log;
        m_rig.host->messages.clear();
        // With a guest signed in, the peer link fails at once. Without an account the same link
        // waits, because a sign-in may still follow.
        QCOMPARE(m_rig.manager->onAppLink(cvd::parseAppLink(Prefix + QStringLiteral("org/5/peer"))), 3);
        QCOMPARE(m_rig.host->messages,
                 QStringList{QStringLiteral("error Error happened. Account not authorized.|")});
        QCOMPARE(log.count("ERROR", "app::manager", QStringLiteral("account not authorized")), 1);
    }

    void keepsTheTokenOutOfTheLog()
    {
        signIn();
        m_rig.service->currentState = cvd::NetworkService::Connected;
        LogCapture log(1);
        m_rig.manager->onAppLink(cvd::parseAppLink(Prefix + QStringLiteral("org/5/calls/SecretToken")));
        // The log may tell the kind and the organization, but the token gives access to the call
        // and is replaced by asterisks.
        QVERIFY(
            log.contains("INFO", "app::manager", QStringLiteral("Open app link [ type=3, org=5, token=***")));
        // Joins the captured lines, because the token must not show up in a line other than the
        // one checked above either.
        QVERIFY(!log.lines().join(QString()).contains(QStringLiteral("SecretToken")));
    }

    void opensAPendingCallLinkAfterUnlocking()
    {
        signIn();
        m_rig.manager->activate();
        m_rig.service->currentState = cvd::NetworkService::Connected;
        m_rig.host->locked = true;
        // Goes through openLink, since that is what stores a link nobody took. A direct call of
        // onAppLink would just return its answer.
        AppLinksListener::openLink(cvd::parseAppLink(Prefix + QStringLiteral("org/5/calls/tok")));
        QVERIFY(m_opener.calls.isEmpty());
        QCOMPARE(cvd::pendingAppLink().kind(), qint32(AppLink::Call));

        // Changing the flag tells the manager nothing; the call of onUnlocked is what offers the
        // waiting link again.
        m_rig.host->locked = false;
        m_rig.manager->onUnlocked();
        QCOMPARE(m_opener.calls, QStringList{QStringLiteral("getInvitationInfo 5 0 tok")});
        // Starting the look-up counts as handling the link, so it is not offered a second time.
        QVERIFY(cvd::pendingAppLink().isEmpty());
    }

    void aGuestContextReoffersItsOwnLinkOnly()
    {
        tl::auth::TL_tempAuthorization authorization;
        authorization.expires = m_rig.clock->server + 3600;
        authorization.tempAccountId = 99;
        m_rig.accounts->updateAuthorization(authorization);
        m_rig.service->currentState = cvd::NetworkService::Connected;
        // Stored directly, without an offer, so the first attempt to open it comes from a new
        // context.
        cvd::setPendingAppLink(cvd::parseAppLink(Prefix + QStringLiteral("org/8/joinmeeting/tok")));
        // Organization 7 is not the link's organization, so the link for 8 must stay where it is.
        m_rig.manager->createTempContext(7, QStringLiteral("other"));
        QVERIFY(m_opener.calls.isEmpty());
        QVERIFY(!cvd::pendingAppLink().isEmpty());
        m_rig.manager->createTempContext(8, QStringLiteral("orgtoken"));
        // The guest's own context starts the meeting straight away, without the invitation look-up
        // made for a signed-in account.
        QCOMPARE(m_opener.calls, QStringList{QStringLiteral("startMeeting 8 1 tok")});
        QVERIFY(cvd::pendingAppLink().isEmpty());
    }

    void opensTheInvitation_data()
    {
        QTest::addColumn<bool>("isMeeting");
        QTest::addColumn<bool>("isJoined");
        QTest::addColumn<quint8>("peerKind");
        QTest::addColumn<QStringList>("events");

        // A joined meeting goes to the waiting room by its title. One that is not joined leads to
        // a question about the meeting's id, 44.
        QTest::newRow("joined meeting without chat")
            << true << true << quint8(PeerId::None) << QStringList{QStringLiteral("showWaitingRoom Title")};
        QTest::newRow("meeting not joined") << true << false << quint8(PeerId::AnonymousChat)
                                            << QStringList{QStringLiteral("askJoinMeeting 44")};
        // The last number in the event tells an anonymous chat, 1, from an ordinary chat, 0.
        QTest::newRow("call of an anonymous chat")
            << false << false << quint8(PeerId::AnonymousChat)
            << QStringList{QStringLiteral("showJoinCallDialog Title 1")};
        // A chat the user is not in yet is registered from the link's answer, as an outsider's.
        QTest::newRow("call of an unknown chat") << false << false << quint8(PeerId::Chat)
                                                 << QStringList{QStringLiteral("showJoinCallDialog Title 0")};
    }

    void opensTheInvitation()
    {
        QFETCH(bool, isMeeting);
        QFETCH(bool, isJoined);
        QFETCH(quint8, peerKind);
        QFETCH(QStringList, events);
        InvitationInfo info;
        if (isMeeting) {
            tl::calls::scheduled::meeting::TL_invitationInfo meeting;
            meeting.meetingId = 44;
            meeting.title = QStringLiteral("Title");
            meeting.isJoined = isJoined;
            // A chat id of 0 stands for a meeting without a chat; 31 is an arbitrary id for one
            // that has a chat.
            meeting.chatId = peerKind == PeerId::None ? 0 : 31;
            info = InvitationInfo::fromMeetingInfo(QStringLiteral("tok"), meeting);
        } else {
            // This branch does not use isJoined: the answer to a call link carries a peer and a
            // title but no such flag.
            tl::conversation::TL_conferenceCallInvitationTokenInfo call;
            call.chatTitle = QStringLiteral("Title");
            if (peerKind == PeerId::AnonymousChat) {
                auto peer = tl::Ptr<tl::calls::conference::TL_conferencePeerAnonymousChat>::create();
                peer->anonChatId = 31;
                call.peer = peer;
            } else {
                auto peer = tl::Ptr<tl::calls::conference::TL_conferencePeerChat>::create();
                peer->chatId = 31;
                call.peer = peer;
            }
            info = InvitationInfo::fromTokenInfo(QStringLiteral("tok"), call);
        }
        answerInvitation(info);
        QStringList shown;
        for (const QString& event : std::as_const(m_rig.host->events)) {
            // Activating the context also switches screens, closes windows and refreshes views.
            // These are left out, so the table names just what the invitation itself opens.
            if (!event.startsWith(QLatin1String("screen")) && event != QLatin1String("closeAll") &&
                event != QLatin1String("resetFileTasks") && !event.startsWith(QLatin1String("refresh"))) {
                shown.append(event);
            }
        }
        QCOMPARE(shown, events);
        // The answer, and not just the link, has to bring organization 5 to the front.
        QCOMPARE(m_rig.manager->activeContext(), m_rig.manager->findContext(5));
    }

    void answersAfterTheContextWentAreDropped()
    {
        signIn();
        m_rig.service->currentState = cvd::NetworkService::Connected;
        AppLinksListener::openLink(cvd::parseAppLink(Prefix + QStringLiteral("org/5/calls/tok")));
        // The callback remains in the opener after its context is gone, which is the case of an
        // answer that comes too late.
        m_rig.manager->removeContext(5, false);
        // Removing a context may cause events of its own, and they must not count against the late
        // answer.
        m_rig.host->events.clear();
        m_opener.infoResult(InvitationInfo::fromTokenInfo(
            QStringLiteral("tok"), tl::conversation::TL_conferenceCallInvitationTokenInfo()));
        QVERIFY(m_rig.host->events.isEmpty());
    }

    void explainsFailedLookups_data()
    {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QString>("message");
        const QString revoked = QStringLiteral(
            "message Meeting link isn't available or access to this meeting has been revoked|");
        // Codes 129 and 62 share one text, because for the user both mean that the link no longer
        // leads anywhere. Code 3 stands for the remaining errors.
        QTest::newRow("meeting not found") << 129 << revoked;
        QTest::newRow("token expired") << 62 << revoked;
        QTest::newRow("other") << 3 << QStringLiteral("message Failed to open meeting link|");
    }

    void explainsFailedLookups()
    {
        QFETCH(qint32, code);
        QFETCH(QString, message);
        signIn();
        m_rig.service->currentState = cvd::NetworkService::Connected;
        AppLinksListener::openLink(cvd::parseAppLink(Prefix + QStringLiteral("org/5/joinmeeting/tok")));
        // Cleared just before the failure, since the whole list is compared and must hold one
        // message.
        m_rig.host->messages.clear();
        m_opener.errorResult(cvd::Error(code));
        QCOMPARE(m_rig.host->messages, QStringList{message});
    }
};

QTEST_GUILESS_MAIN(TestAppLinkRouting)
#include "tst_applinkrouting.moc"
