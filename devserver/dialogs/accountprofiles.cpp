/*
 * Answers an account's requests about its username, personal info, profile photo and block list,
 * and keeps what they change in maps keyed by account id. A request runs one course: the caller is
 * resolved to an account, the input is checked and refused before anything is stored, the new
 * value is stored, and updates go out through the context's streams. Username, name and photo
 * changes reach the caller first and then its dialog partners, while blocking is told to the
 * caller alone. Aliases share one namespace with groups, channels and anonymous groups, so every
 * check for a free alias also asks those classes.
 */
#include "devserver/dialogs/accountprofiles.h"

#include "devserver/dialogs/accountchannels.h"
#include "devserver/dialogs/anonymousgroups.h"
#include "devserver/dialogs/chatcontext.h"
#include "devserver/dialogs/chatplaces.h"
#include "devserver/dialogs/groupchats.h"
#include "devserver/files/sentmedia.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/account.h"
#include "tl/generated/alias.h"
#include "tl/generated/photos.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include <QDateTime>
#include <QRegularExpression>

namespace cvd::devserver {

namespace {

// What the server takes as an alias.
const QRegularExpression AliasPattern(QStringLiteral("^[a-zA-Z0-9_]{5,32}$"));

} // namespace

AccountProfiles::AccountProfiles(ChatContext* context, const ChatPlaces* places, GroupChats* groups,
                                 const AccountChannels* channels, const AnonymousGroups* anonymous)
    : m_context(context)
    , m_places(places)
    , m_groups(groups)
    , m_channels(channels)
    , m_anonymous(anonymous)
{}

// The handlers capture this object, so it must live for as long as the table may call them.
void AccountProfiles::handle(FixtureTable* fixtures)
{
    // Blocking and unblocking share one method; the flag tells it which request type to read from
    // the call.
    fixtures->setHandler(tl::account::TLPBlock::TypeId,
                         [this](const DevServer::Call& call) { return setBlocked(call, true); });
    fixtures->setHandler(tl::account::TLPUnblock::TypeId,
                         [this](const DevServer::Call& call) { return setBlocked(call, false); });
    fixtures->setHandler(tl::users::TLPGetBlocked::TypeId,
                         [this](const DevServer::Call& call) { return blockedOf(call); });
    fixtures->setHandler(tl::alias::TLPCheckAlias::TypeId,
                         [this](const DevServer::Call& call) { return checkAlias(call); });
    fixtures->setHandler(tl::alias::TLPUpdateAlias::TypeId,
                         [this](const DevServer::Call& call) { return updateAlias(call); });
    fixtures->setHandler(tl::users::TLPEditUserInfo::TypeId,
                         [this](const DevServer::Call& call) { return editUserInfo(call); });
    fixtures->setHandler(tl::photos::TLPEditProfilePhoto::TypeId,
                         [this](const DevServer::Call& call) { return editProfilePhoto(call); });
}

// The owner is exempt from the search so that it can keep or respell its own alias. With owner 7,
// account 7 may change "Alice" to "alice", as its own entry is skipped. With owner -12 the groups
// are asked with 12, the chat's id with its sign turned back.
bool AccountProfiles::aliasTaken(const QString& alias, qint32 owner) const
{
    // Reserved aliases are stored in lower case and usernames as they were typed, so the usernames
    // are lowered here for the comparison.
    const QString key = alias.toLower();
    if (m_reserved.contains(key)) {
        return true;
    }
    for (auto it = m_usernames.cbegin(); it != m_usernames.cend(); ++it) {
        if (it.key() != owner && it->toLower() == key) {
            return true;
        }
    }
    // Anonymous groups and channels are given no owner to exempt: a match there counts as taken
    // whoever asks.
    return m_groups->hasAlias(key, -owner) || m_anonymous->hasAlias(key) || m_channels->hasAlias(key);
}

DevServer::Reply AccountProfiles::checkAlias(const DevServer::Call& call) const
{
    const auto request = readRequest<tl::alias::TLPCheckAlias>(call);
    const qint32 account = m_context->accountOf(call);
    const QString alias = request.alias.toQString();
    // Without a chat in the request the alias is checked for the caller's own account.
    qint32 owner = account;
    if (const auto* chat = request.aliasType ? request.aliasType->asAliasTypeChat() : nullptr) {
        owner = -chat->chatId.value;
    }
    auto answer = tl::Ptr<tl::alias::TL_checkAliasResponse>::create();
    answer->alias = alias;
    // A malformed alias, an empty one included, is answered as unavailable and not as an error.
    // The pattern is tried first, so the search for a holder runs just for well-formed aliases.
    answer->available = account != 0 && AliasPattern.match(alias).hasMatch() && !aliasTaken(alias, owner);
    return DevServer::Reply::result(answer);
}

DevServer::Reply AccountProfiles::updateAlias(const DevServer::Call& call)
{
    const auto request = readRequest<tl::alias::TLPUpdateAlias>(call);
    const qint32 account = m_context->accountOf(call);
    const QString alias = request.alias.toQString();
    // An empty alias passes, as it is the way to give an alias up; any other has to fit the
    // pattern.
    if (!m_context->isOwn() || account == 0 || !request.aliasType ||
        (!alias.isEmpty() && !AliasPattern.match(alias).hasMatch())) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    if (request.aliasType->asAliasTypeUser() != nullptr) {
        if (!alias.isEmpty() && aliasTaken(alias, account)) {
            return refused(tl::TL_errorBadRequest::TypeId);
        }
        // Giving the username up stores an empty string, which usernameOf returns for an account
        // without an entry too.
        m_usernames.insert(account, alias);
        auto self = tl::Ptr<tl::TL_peerUser>::create();
        self->userId = account;
        QList<qint32> told = m_places->partnersOf(account);
        told.prepend(account);
        for (const qint32 member : std::as_const(told)) {
            auto update = tl::Ptr<tl::updates::TL_userUpdateAlias>::create();
            update->alias = alias;
            update->peer = self;
            m_context->streams()->deliverNext(member, update);
        }
        return done();
    }
    // Any alias type that is neither user nor chat leaves the group null and is refused below.
    const auto* chatType = request.aliasType->asAliasTypeChat();
    const qint32 chatId = chatType != nullptr ? chatType->chatId.value : 0;
    GroupChats::Group* found = chatType != nullptr ? m_groups->group(chatId) : nullptr;
    // The alias can be set only by the group's creator and only while the group is open. The
    // negative id exempts this very group from the search.
    if (found == nullptr || found->creator != account || !found->open ||
        (!alias.isEmpty() && aliasTaken(alias, -chatId))) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    found->alias = alias;
    // The version is raised once, before the loop, so all members get the same number: a group at
    // version 4 tells each of them 5.
    const qint32 version = ++found->version;
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = chatId;
    for (const qint32 member : std::as_const(found->members)) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateAlias>::create();
        update->alias = alias;
        update->peer = chat;
        update->version = version;
        m_context->streams()->deliverNext(member, update);
    }
    return done();
}

DevServer::Reply AccountProfiles::setBlocked(const DevServer::Call& call, bool blocked)
{
    const qint32 account = m_context->accountOf(call);
    qint32 user = 0;
    if (blocked) {
        user = readRequest<tl::account::TLPBlock>(call).userId.value;
    } else {
        user = readRequest<tl::account::TLPUnblock>(call).userId.value;
    }
    if (account == 0 || user == 0 || user == account) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    if (blocked) {
        // Blocking somebody again replaces the time kept for the earlier block.
        m_blocked[account].insert(user, qint32(QDateTime::currentSecsSinceEpoch()));
    } else {
        m_blocked[account].remove(user);
    }
    // The update goes out even when nothing changed, as when unblocking a user who was not
    // blocked. The other user is told nothing.
    auto update = tl::Ptr<tl::updates::TL_userUpdateUserBlocked>::create();
    update->userId = user;
    update->blocked = blocked;
    m_context->streams()->deliverNext(account, update);
    return done();
}

DevServer::Reply AccountProfiles::blockedOf(const DevServer::Call& call) const
{
    const qint32 account = m_context->accountOf(call);
    auto answer = tl::Ptr<tl::users::TL_blocked>::create();
    // An account that blocked nobody yields an empty map and so an empty list, not an error. The
    // entries come in ascending order of user id, not by time.
    const QMap<qint32, qint32> blocked = m_blocked.value(account);
    for (auto it = blocked.cbegin(); it != blocked.cend(); ++it) {
        // A blocked user the context cannot describe is left out of the answer but stays blocked.
        if (tl::Ptr<tl::TLUser> user = m_context->describeUser(account, it.key())) {
            if (const auto plain = user.dynamicCast<tl::TL_user>()) {
                plain->blocked = true;
            }
            auto entry = tl::Ptr<tl::users::TL_blockedUser>::create();
            entry->user = user;
            entry->blockedAt = it.value();
            answer->users.append(entry);
        }
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply AccountProfiles::editUserInfo(const DevServer::Call& call)
{
    const auto request = readRequest<tl::users::TLPEditUserInfo>(call);
    const qint32 account = m_context->accountOf(call);
    const tl::TL_inputUserInfo* input = request.info ? request.info->asInputUserInfo() : nullptr;
    if (!m_context->isOwn() || account == 0 || input == nullptr) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    // The saved info is built anew and replaces the former one whole, so a field left empty in the
    // request clears what was saved before.
    auto info = tl::Ptr<tl::TL_userInfo>::create();
    info->realFirstName = input->realFirstName;
    info->realLastName = input->realLastName;
    info->gender = input->gender;
    info->birthday = input->birthday;
    info->country = input->country;
    info->email = input->email;
    info->about = input->about;
    info->title = input->title;
    info->organization = input->organization;
    m_userInfo.insert(account, info);
    auto update = tl::Ptr<tl::updates::TL_userUpdateUserInfo>::create();
    update->userId = account;
    update->info = info;
    m_context->streams()->deliverNext(account, update);
    QList<qint32> told = m_places->partnersOf(account);
    told.prepend(account);
    for (const qint32 member : std::as_const(told)) {
        // The callback is tested before the call because an empty std::function throws when
        // called. The caller itself is exempt from the test and gets its new names in any case.
        if (member != account && m_namesOwn && m_namesOwn(member, account)) {
            continue;
        }
        auto named = tl::Ptr<tl::updates::TL_userUpdateEditContact>::create();
        named->userId = account;
        named->firstName = info->realFirstName;
        named->lastName = info->realLastName;
        m_context->streams()->deliverNext(member, named);
    }
    return done();
}

DevServer::Reply AccountProfiles::editProfilePhoto(const DevServer::Call& call)
{
    const auto request = readRequest<tl::photos::TLPEditProfilePhoto>(call);
    const qint32 account = m_context->accountOf(call);
    if (!m_context->isOwn() || account == 0 || !request.photo) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    tl::Ptr<tl::TLPhoto> photo;
    // Taking the photo away stores the empty photo instead of dropping the entry, which keeps
    // "removed" apart from "never set", where profilePhotoOf gives null. This path needs no media
    // store.
    if (request.photo->asInputPhotoEmpty() != nullptr) {
        photo = tl::Ptr<tl::TL_photoEmpty>::create();
    } else {
        if (m_context->media() == nullptr) {
            return refused(tl::TL_errorBadRequestUnsupportedInputMedia::TypeId);
        }
        // The media store fills in the photo through the pointer. Any verdict but a result goes
        // back to the caller as it is, before the profile changes or anybody is told.
        if (DevServer::Reply verdict = m_context->media()->keepProfilePhoto(
                request.photo, qint32(QDateTime::currentSecsSinceEpoch()), &photo);
            verdict.kind != DevServer::Reply::Result) {
            return verdict;
        }
    }
    m_profilePhotos.insert(account, photo);
    QList<qint32> told = m_places->partnersOf(account);
    told.prepend(account);
    for (const qint32 member : std::as_const(told)) {
        auto update = tl::Ptr<tl::updates::TL_userUpdateUserPhoto>::create();
        update->userId = account;
        update->photo = photo;
        update->previous = false;
        m_context->streams()->deliverNext(member, update);
    }
    return done();
}

// Blocking has a direction: after account 5 blocks 9, hasBlocked(5, 9) is true, while
// hasBlocked(9, 5) depends on what 9 did.
bool AccountProfiles::hasBlocked(qint32 account, qint32 other) const
{
    return m_blocked.value(account).contains(other);
}

} // namespace cvd::devserver
