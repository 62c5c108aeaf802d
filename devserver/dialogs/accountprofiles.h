#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace tl {
class TLPhoto;
class TL_userInfo;
} // namespace tl

namespace cvd::devserver {

class AccountChannels;
class AnonymousGroups;
class ChatContext;
class ChatPlaces;
class FixtureTable;
class GroupChats;

// The accounts' own profiles in one organization: their usernames, unique among the accounts, the
// public groups' aliases and those reserved (a bot's); the personal info and profile photo each
// saved, which its dialog partners learn of; and whom each blocked. The changes go into the user
// streams. A public group's alias is kept with the group, and the channels' and anonymous groups'
// with theirs.
class AccountProfiles
{
public:
    AccountProfiles(ChatContext* context, const ChatPlaces* places, GroupChats* groups,
                    const AccountChannels* channels, const AnonymousGroups* anonymous);

    // Aliases, personal info, profile photos and blocking.
    void handle(FixtureTable* fixtures);

    void reserveAlias(const QString& alias) { m_reserved.insert(alias.toLower()); }
    QString usernameOf(qint32 account) const { return m_usernames.value(account); }
    // Whether an alias names somebody or something other than the owner (an account, or a group
    // chat's id with a negative sign).
    bool aliasTaken(const QString& alias, qint32 owner) const;
    // Whether the account calls the user by names of its own as a contact; the names the user saves
    // do not reach such an account. Until one is given nobody does.
    void namesOwnContacts(std::function<bool(qint32 account, qint32 userId)> namesOwn)
    {
        m_namesOwn = std::move(namesOwn);
    }
    // The personal info the account saved last; null until it saved any. Its names are the names
    // the account goes by.
    tl::Ptr<tl::TL_userInfo> userInfoOf(qint32 account) const { return m_userInfo.value(account); }
    // The profile photo the account set last (the empty photo once it took it away); null until it
    // set any.
    tl::Ptr<tl::TLPhoto> profilePhotoOf(qint32 account) const { return m_profilePhotos.value(account); }
    bool hasBlocked(qint32 account, qint32 other) const;

private:
    DevServer::Reply checkAlias(const DevServer::Call& call) const;
    // The caller's username, or the alias of a public group chat the caller created.
    DevServer::Reply updateAlias(const DevServer::Call& call);
    // The caller's personal info, whose names everybody sees the caller by from then on: the
    // caller's sessions and its dialog partners are told the new names.
    DevServer::Reply editUserInfo(const DevServer::Call& call);
    // The caller's profile photo: one it uploaded or one kept before, or none with the empty photo.
    // The caller and its dialog partners learn of it.
    DevServer::Reply editProfilePhoto(const DevServer::Call& call);
    // A blocked user's messages no longer reach the account that blocked it.
    DevServer::Reply setBlocked(const DevServer::Call& call, bool blocked);
    DevServer::Reply blockedOf(const DevServer::Call& call) const;

    ChatContext* m_context;
    const ChatPlaces* m_places;
    GroupChats* m_groups;
    const AccountChannels* m_channels;
    const AnonymousGroups* m_anonymous;
    QHash<qint32, QString> m_usernames;
    QSet<QString> m_reserved;
    std::function<bool(qint32, qint32)> m_namesOwn;
    QHash<qint32, tl::Ptr<tl::TL_userInfo>> m_userInfo;
    QHash<qint32, tl::Ptr<tl::TLPhoto>> m_profilePhotos;
    // By account: whom it blocked, and when.
    QHash<qint32, QMap<qint32, qint32>> m_blocked;
};

} // namespace cvd::devserver
