/*
 * Opens app links to calls, meetings, chat invitations and peer aliases. onAppLink is the entry
 * point: it sends a link down the call path or the peer path, and its result says whether the link
 * was handled, failed, was not meant for it or stays pending. The call path can request temporary
 * authorization, while the peer path needs a persistent account registered in the link's
 * organization. Invitation details for calls arrive later through callbacks, which look the
 * context up again and choose the screen to show.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/applinkopener.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/logcategories.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvorganization.h"
#include "base/objects/invitationinfo.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/inlinecommands.h"
#include "net/networkservice.h"
#include "tl/core/error.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

constexpr qint32 Registered = 3;
constexpr qint32 NotFoundMeetingCode = 129;
constexpr qint32 TokenExpiredCode = 62;

bool isCallLink(const AppLink& link)
{
    // A meeting link counts as a call link only while the Meetings feature is on. With it off,
    // onAppLink finds no path for JoinMeeting and answers NotHandled.
    return link.kind() == AppLink::Call ||
           (link.kind() == AppLink::JoinMeeting && config::hasFeature(config::Feature::Meetings));
}

bool isRegistered(const CVOrganization* organization)
{
    // An organization the account does not know arrives here as null and counts as not registered.
    return organization != nullptr && organization->registrationState() == Registered;
}

// The chat of a call invitation, an anonymous one registered from the invitation when the
// registry does not hold it yet.
CVChatPeer* invitationChat(ContextModel* model, const InvitationInfo& info)
{
    if (info.peer().kind == PeerId::Chat) {
        // A chat the user is not in yet, such as another member's quick call, is known by its link
        // alone: it stands as an outsider's until the join.
        if (CVChat* chat = model->chat(info.peer().id)) {
            return chat;
        }
        // Id 0 names no chat to add, so the result is null and onMeetingLinkInfo stops without
        // opening a screen.
        return info.peer().id != 0 ? model->addChat(info.localChat()) : nullptr;
    }
    if (info.peer().kind != PeerId::AnonymousChat) {
        return nullptr;
    }
    if (anonymous::CVAnonymousChat* chat = model->anonymousChat(info.peer().id)) {
        return chat;
    }
    return model->addAnonymousChat(info.localAnonymousChat());
}

} // namespace

void CVAppManager::reofferPendingLinkOf(qint32 organizationId)
{
    // A waiting link of another organization is left alone. The listener is given an empty link,
    // not the pending one.
    if (!pendingAppLink().isEmpty() && pendingAppLink().organizationId() == organizationId) {
        AppLinksListener::openLink(AppLink());
    }
}

// Callers use the context and m_linkOpener without further checks once this returns true. On false
// the user has already seen an error, so they just return Failed; the log alone tells which of the
// two was missing.
bool CVAppManager::canOpenLinksIn(const Context* context)
{
    if (context != nullptr && m_linkOpener != nullptr) {
        return true;
    }
    log(logcat::AppManager, LogLevel::Error, 0,
        context == nullptr ? "context for community not found"
                           : "no link operations for contexts in this build");
    m_host->showErrorMessage(tr("Error happened"), QString());
    return false;
}

qint32 CVAppManager::onAppLink(const AppLink& link)
{
    // Checked before anything else, so a link that comes while offline or locked has no effect and
    // writes no log line until it is offered again.
    if (m_service->state() != NetworkService::Connected || m_host->isLocked()) {
        return KeepPending;
    }
    // The token grants access: it stays out of the log.
    log(logcat::AppManager, LogLevel::Info, 1,
        QStringLiteral("Open app link [ type=%1, org=%2, token=%3")
            .arg(QString::number(link.kind()), QString::number(link.organizationId()),
                 QStringLiteral("***")));
    if (isCallLink(link)) {
        return openCallLink(link);
    }
    if (link.kind() != AppLink::Peer && link.kind() != AppLink::JoinChat) {
        return NotHandled;
    }
    return openPeerLink(link);
}

qint32 CVAppManager::openCallLink(const AppLink& link)
{
    AccountManager* accounts = AccountManager::instance();
    Account* account = accounts != nullptr ? accounts->account() : nullptr;
    if (account == nullptr || account->isEmpty()) {
        routeLinkUnauthorized(link);
        return KeepPending;
    }
    // The context may be null here. An account that is not persistent skips the registration test
    // below and meets the null check in canOpenLinksIn.
    Context* context = findContext(link.organizationId());
    // A temporary context lets a persistent account through without registration. Without one, an
    // unknown or unregistered organization sends the link to temporary authorization, and the link
    // stays pending meanwhile.
    if (PersistentAccount* persistent = account->asPersistent();
        persistent != nullptr && !(context != nullptr && context->isTemporary()) &&
        !isRegistered(persistent->organization(link.organizationId()))) {
        routeLinkUnauthorized(link);
        return KeepPending;
    }
    if (!canOpenLinksIn(context)) {
        return Failed;
    }
    const bool isMeeting = link.kind() == AppLink::JoinMeeting;
    // A temporary context starts the meeting straight from the token, with no invitation lookup
    // and so no join dialog from onMeetingLinkInfo.
    if (context->isTemporary()) {
        m_linkOpener->startMeeting(context, isMeeting, link.token());
        return Handled;
    }
    // The answer comes later, so the callback keeps a copy of the id instead of the link reference
    // or the context pointer.
    const qint32 organizationId = link.organizationId();
    m_linkOpener->getInvitationInfo(
        context, isMeeting, link.token(),
        [this, organizationId](const InvitationInfo& info) { onMeetingLinkInfo(organizationId, info); },
        [this](const Error& error) { onMeetingLinkError(error); });
    return Handled;
}

qint32 CVAppManager::openPeerLink(const AppLink& link)
{
    AccountManager* accounts = AccountManager::instance();
    Account* account = accounts != nullptr ? accounts->account() : nullptr;
    if (account == nullptr || account->isEmpty()) {
        return KeepPending;
    }
    PersistentAccount* persistent = account->asPersistent();
    if (persistent == nullptr) {
        log(logcat::AppManager, LogLevel::Error, 0, "account not authorized");
        m_host->showErrorMessage(tr("Error happened. Account not authorized."), QString());
        return Failed;
    }
    const CVOrganization* organization = persistent->organization(link.organizationId());
    if (organization == nullptr) {
        m_host->showMessage(tr("Community not found."), QString());
        return Failed;
    }
    // Registration can still happen later, so the link is kept, unlike the unknown organization
    // above, which ends in Failed. Translations must keep the literal %0, since replace() fills in
    // the escaped name there.
    if (!isRegistered(organization)) {
        m_host->showMessage(tr("Please register in the community '%0'")
                                .replace(QLatin1String("%0"), escapeCommands(organization->name())),
                            QString());
        return KeepPending;
    }
    Context* context = findContext(link.organizationId());
    if (!canOpenLinksIn(context)) {
        return Failed;
    }
    activateContext(link.organizationId(), PeerId(), false);
    if (link.kind() == AppLink::JoinChat) {
        m_linkOpener->openChatInvitation(context, link.token());
    } else {
        m_linkOpener->resolveAlias(context, link.token());
    }
    return Handled;
}

// Returns true only when a temporary authorization was started. An empty account gets a whole
// temporary account from the token; a filled one gets a temporary user for the link's
// organization, and only if that organization has no context yet.
bool CVAppManager::routeLinkUnauthorized(const AppLink& link)
{
    AccountManager* accounts = AccountManager::instance();
    if ((link.kind() != AppLink::Call && link.kind() != AppLink::JoinMeeting) || accounts == nullptr) {
        return false;
    }
    const bool hasContext = findContext(link.organizationId()) != nullptr;
    // This matters for an empty account: with an expiring key and a context already present, it is
    // not authorized a second time. A filled account with a context gets false further down
    // anyway.
    if (config::currentAuthKey().expiresAt > 0 && hasContext) {
        return false;
    }
    const auto failed = [this](const Error&) { onTempAuthorizationFailed(); };
    if (accounts->account()->isEmpty()) {
        accounts->authorizeTempAccount(link.token(), failed);
        return true;
    }
    if (hasContext) {
        return false;
    }
    accounts->authorizeTempUser(link.organizationId(), link.token(), failed);
    return true;
}

void CVAppManager::onTempAuthorizationFailed()
{
    m_host->showScreen(ScreenId::Startup);
    m_host->showMessage(tr("Please login or register to join meeting"), QString());
}

void CVAppManager::onMeetingLinkInfo(qint32 organizationId, const InvitationInfo& info)
{
    // The context may have gone while the answer was on its way.
    Context* context = findContext(organizationId);
    if (context == nullptr) {
        return;
    }
    activateContext(organizationId, PeerId(), false);
    const bool isMeeting = info.kind() == InvitationInfo::Meeting;
    // A joined meeting with peer id 0 has no chat to open yet, so the user goes to the waiting
    // room. This test must come before the chat lookup, which would give null for it.
    if (info.isJoined() && isMeeting && info.peer().id == 0) {
        m_host->showWaitingRoom(context, info);
        return;
    }
    if (isMeeting && !info.isJoined()) {
        m_host->askJoinMeeting(context, info);
        return;
    }
    // What remains is a call invitation or a joined meeting with a peer. For example, a joined
    // meeting with peer id 7 passes both tests above and is looked up here.
    CVChatPeer* chat = invitationChat(context->model(), info);
    if (chat == nullptr) {
        return;
    }
    if (chat->canJoin()) {
        m_host->showJoinCallDialog(context, info, info.peer().kind == PeerId::AnonymousChat);
        return;
    }
    m_host->showPeerHistory(context, info.peer());
    m_host->showMainPage();
    // The call screen opens only if the model holds a conference for this peer and no call is
    // active; otherwise the user stays on the chat history.
    if (context->model()->conferenceCall(info.peer()) != nullptr && !m_host->isCallActive()) {
        m_host->showCallScreen(context, info.peer());
    }
}

void CVAppManager::onMeetingLinkError(const Error& error)
{
    // Both codes mean the link itself no longer works, so they share one message; any other code
    // gets the general one.
    if (error.code() == NotFoundMeetingCode || error.code() == TokenExpiredCode) {
        m_host->showMessage(tr("Meeting link isn't available or access to this meeting has been revoked"),
                            QString());
    } else {
        m_host->showMessage(tr("Failed to open meeting link"), QString());
    }
}

} // namespace cvd::base
