#pragma once

#include "devserver/accounts/accountbook.h"
#include "devserver/accounts/accountremoval.h"
#include "devserver/accounts/accountsettingsstore.h"
#include "devserver/accounts/contactbook.h"
#include "devserver/business/businessprofilestore.h"
#include "devserver/business/organizationdirectory.h"
#include "devserver/business/organizationrequeststore.h"
#include "devserver/calls/callrelay.h"
#include "devserver/calls/recentcallstore.h"
#include "devserver/dialogs/accountdialogs.h"
#include "devserver/dialogs/updatestreams.h"
#include "devserver/files/fileserver.h"
#include "devserver/files/sentmedia.h"
#include "devserver/files/uploadstore.h"
#include "devserver/files/webpagepreviews.h"
#include "devserver/fixturetable.h"
#include "devserver/meetings/calendarstore.h"
#include "devserver/meetings/guestbook.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "tl/core/tlptr.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QSharedPointer>

#include <functional>

namespace tl {
class TLInputPeer;
class TLUser;
class TLUserStatus;
} // namespace tl
namespace tl::calls::conference {
class TLConferenceCallInfo;
}
namespace tl::organization {
class TL_organization;
}

namespace cvd::devserver {

class ConferenceService;
struct ConferencePeer;

// The demo accounts for runs by hand (their table is in the README) with what the account manager and the
// contexts ask at start, the update states and differences included. Keys sign in through the account
// book's sign-in requests; with the automatic sign-in the first key the server agrees is signed in to the
// phone account with two organizations until that key logs out. That account and the two-step one talk to
// each other in their first organization, each in its own program; the calls of that organization are
// relayed between the programs signed in, each session speaking for the account its key is signed in to,
// and each account lists the calls it held there among its recent calls; each sees the others' reported
// status as their privacy lets it. The accounts of that organization share a group chat, where a conference
// can be held once a conference service is given, and which its call link opens. Files are uploaded to the
// demo and downloaded from it; what is sent with media keeps it, GIFs once a catalogue is given, links with
// the preview asked for them. Typing reaches the others in a chat; the people, the bots and the messages of
// an organization can be searched (the businesses of the people who upgraded to one). The meetings lists
// hold several pages of meetings: upcoming ones from the next day on, previous ones held in the team's
// chat, and a few invitations. The user's chats hold the clinic's helper bot, which START starts and which
// answers its commands; one names the clinic's public forum, which the user reads and joins.
class DemoAccount : public QObject
{
    Q_OBJECT

public:
    // The phone account with two organizations.
    static constexpr qint32 AccountId = 1001;
    // The two-step account, a colleague in the first organization of the one above.
    static constexpr qint32 ColleagueId = 1002;
    // A third member of the first organization, in the group chat with the two above.
    static constexpr qint32 NurseId = 1005;
    static constexpr qint32 ClinicId = 3;
    // Beside the public library: more public organizations than a page of the public list.
    static constexpr qint32 PublicReadingRooms = 24;
    static constexpr qint32 TeamChatId = 7;
    // The clinic's helper bot in the user's chats, started with START; it answers its commands.
    static constexpr qint32 BotId = 2050;
    static constexpr const char* BotAlias = "clinichelper";
    // A public group of the clinic the user is not in, found by its alias and joined.
    static constexpr qint32 ForumChatId = 9;
    static constexpr const char* ForumAlias = "healthforum";
    // The token of the group chat's call link ("corvani:///org/3/calls/<token>").
    static constexpr const char* TeamCallToken = "clinic-team-call";

    enum SignIn
    {
        NoAutomaticSignIn,
        SignInFirstKey,
    };

    DemoAccount(DevServer* server, FixtureTable* table, SignIn signIn);

    AccountBook* accounts() { return &m_accounts; }
    AccountDialogs* dialogs() { return &m_dialogs; }
    // The demo's user of the id as the viewer sees it; null when there is none.
    tl::Ptr<tl::TLUser> describeUser(qint32 viewer, qint32 userId) const;
    CallRelay* callRelay() { return &m_calls; }
    BusinessProfileStore* businessProfiles() { return &m_business; }
    SentMedia* sentMedia() { return &m_media; }
    AccountSettingsStore* settings() { return &m_settings; }
    OrganizationRequestStore* organizationRequests() { return &m_organizationRequests; }
    ScheduledMeetingStore* meetings() { return &m_meetings; }
    const GuestBook* guests() const { return &m_guests; }
    ScheduledCallStore* scheduledCalls() { return &m_scheduledCalls; }
    const UploadStore* uploads() const { return &m_uploads; }
    // Conferences of the group chats and anonymous groups begin and end with their service messages.
    void holdConferences(ConferenceService* service);
    // Invites the account signed in with the phone (digits without a plus sign) to the
    // organization, which tells its programs at once; false when there is no such account or
    // organization, or the account is registered there.
    bool invite(const QString& phone, qint32 organizationId);
    // The key signed in to the account with two organizations, 0 when none.
    quint64 boundKeyId() const { return m_accounts.keyOfAccount(AccountId); }

    static tl::Ptr<tl::organization::TL_organization> organization(qint32 id, const QString& name,
                                                                   bool registered);
    // The organizations anybody may sign up to: those the public list offers, more than a page of
    // it, and one that only a search finds.
    static QList<tl::Ptr<tl::organization::TL_organization>> publicOrganizations();
    static QList<tl::Ptr<tl::organization::TL_organization>> unlistedOrganizations();

private:
    // The demo's parts, each made once by the constructor, in this order.
    // How the stores tell each other of accounts, media, typing and statuses.
    void connectStores();
    // The members' role, the sessions' users and the recent calls of the relay.
    void connectCalls(DevServer* server, FixtureTable* table);
    // The accounts and their contacts.
    void addPeople();
    // The clinic's one-to-one dialogs.
    void addDialogs();
    // The photos, video and voice messages the nurse sent the demo user; the last one's id.
    qint32 shareNurseMedia();
    // The team's chat with its call link and the public forum.
    void addGroupChats();
    // The helper bot's dialog and its answers.
    void addBot();
    // The meetings and scheduled calls, and what a started meeting makes.
    void planMeetings();
    // The public organizations and those found by the search.
    void listOrganizations(FixtureTable* table);
    // What an organization context loads at start, for the account and the organization the
    // request came in.
    void answerOrganizationContext(FixtureTable* table);
    // Bots, aliases, full chats, call links, quick calls and the conferences that run.
    void answerLinks(FixtureTable* table);
    // The business profiles' callers, streams, stored photos and people as the demo knows them.
    BusinessProfileStore::Hooks businessHooks();
    // A call link's chat, the team chat's or a quick call's, with its running conference.
    DevServer::Reply callLink(const DevServer::Call& call) const;
    // A quick call: a chat of its own for the asker and the people asked, and its link; its
    // conference starts in the asker's name after the answer.
    DevServer::Reply createQuickCall(const DevServer::Call& call, qint32 organizationId);
    // The asker joins the chat of a call link.
    DevServer::Reply joinByLink(const DevServer::Call& call);
    // A member or the meeting's guest joins the running conference of a meeting by its link.
    DevServer::Reply joinMeetingByLink(const DevServer::Call& call);
    // The account or, for a key of no account, the guest that asks; 0 when neither.
    qint32 askerOf(const DevServer::Call& call) const;
    // The status each account shows the viewer in the organization.
    std::function<tl::Ptr<tl::TLUserStatus>(qint32 account)> statusesSeenBy(qint32 viewer,
                                                                            qint32 organizationId) const;
    // The conference held there, empty when none runs.
    tl::Ptr<tl::calls::conference::TLConferenceCallInfo> runningCall(const ConferencePeer& peer) const;
    // The running conferences of the chats and anonymous groups the asker is in.
    DevServer::Reply runningConferences(const DevServer::Call& call) const;
    DevServer::Reply startBot(const DevServer::Call& call);
    DevServer::Reply resolveAlias(const DevServer::Call& call) const;
    // A user or a meeting's guest, under the name it gave, as the participants of a conference see it.
    tl::Ptr<tl::TLUser> describeParticipant(qint32 viewer, qint32 userId) const;
    // The demo account with the phone (digits) or the e-mail; 0 when none has it.
    qint32 findUser(const QString& phoneDigits, const QString& email) const;
    // The refusal of the group chats and channels the account created and others are in, in the
    // organization or in any (0); 0 when there are none.
    quint32 createdChatsOf(qint32 account, qint32 organizationId) const;
    // The group chat the caller is a member of, with its members.
    DevServer::Reply fullConversation(const DevServer::Call& call, qint32 organizationId) const;
    // The people, bots, businesses and messages the account finds in the organization.
    void answerSearches(FixtureTable* table);
    DevServer::Reply foundMessages(const DevServer::Call& call, qint32 organizationId, const QString& query,
                                   tl::TLInputPeer* peer, qint32 offset, qint32 limit);

    AccountBook m_accounts;
    // The account's and the first organization's update streams, empty until a test fills them.
    UpdateStreams m_streams;
    // After the streams: the first organization's user streams are the dialogs' own, per account.
    AccountDialogs m_dialogs;
    // After the dialogs, whose user streams tell its changes; it keeps the account's stream.
    AccountSettingsStore m_settings;
    // After the settings, whose account stream tells a community left.
    AccountRemoval m_removal;
    // After the dialogs, whose user streams tell its changes.
    ContactBook m_contacts;
    CallRelay m_calls;
    RecentCallStore m_recentCalls;
    ScheduledMeetingStore m_meetings;
    // Guests of the meetings open to them, by the links' tokens.
    GuestBook m_guests;
    ScheduledCallStore m_scheduledCalls;
    // The calendar's periods, which hold no events beside the meetings and calls.
    CalendarStore m_calendar;
    UploadStore m_uploads;
    FileServer m_files;
    SentMedia m_media;
    // The people's business profiles, the demo user's not switched on.
    BusinessProfileStore m_business;
    // The search of the organizations to sign up to.
    OrganizationDirectory m_organizations;
    // The categories of new organizations and the requests for them.
    OrganizationRequestStore m_organizationRequests;
    WebPagePreviews m_webPages;
    ConferenceService* m_conferences = nullptr;
    // The accounts that started the bot.
    QSet<qint32> m_botStarted;
    // The chats call links open, by token: the team chat's and the quick calls'.
    QMap<QString, qint32> m_callLinks;
};

} // namespace cvd::devserver
