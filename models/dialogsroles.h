#pragma once

#include <Qt>

namespace cvd::DialogsRoles {

// The roles of the conversation list, the overall, messages and bots searches, which the row
// delegates read: one number means one thing in all of them.
enum Role
{
    PeerIdRole = Qt::UserRole,          // PeerId of the row's chat or user
    PeerRole = Qt::UserRole + 2,        // CVPeerData* as void*
    BotRole = Qt::UserRole + 3,         // a found bot's CVUser* as void*
    MessageRole = Qt::UserRole + 4,     // found HistoryBaseMessage* as void*
    CurrentPeerRole = Qt::UserRole + 6, // bool: the open chat
    PeerKindRole = Qt::UserRole + 7,    // int: PeerId::Kind as a signed byte
    ComparatorRole = Qt::UserRole + 8,  // DialogsComparator
    FilterTextRole = Qt::UserRole + 9,  // QString: name, and " @alias" for users
    HasChatRole = Qt::UserRole + 10,    // bool: listed among the conversations (or a chat exists)
    // int: seconds the active call with the peer has lasted
    CallDurationRole = Qt::UserRole + 11,
    CanJoinConferenceRole = Qt::UserRole + 12,
    CanJoinBroadcastRole = Qt::UserRole + 13,
    MessagesTotalRole = Qt::UserRole + 14, // int: matches the server reported
    MessageIdRole = Qt::UserRole + 15,
    BusinessCardRole = Qt::UserRole + 16,     // CVBusinessCard* as void*
    BusinessCategoryRole = Qt::UserRole + 17, // QString
    PeopleSectionRole = Qt::UserRole + 18,
    MessagesSectionRole = Qt::UserRole + 19,
    BusinessesSectionRole = Qt::UserRole + 20,
    BotsSectionRole = Qt::UserRole + 21,
    PeopleHeaderRole = Qt::UserRole + 22,
    MessagesHeaderRole = Qt::UserRole + 23,
    BusinessesHeaderRole = Qt::UserRole + 24,
    BotsHeaderRole = Qt::UserRole + 25,
    MoreRole = Qt::UserRole + 26,
};

// The roles that tell a row of the searches' sections or their headers.
constexpr bool isSectionRole(int role)
{
    return role >= PeopleSectionRole && role <= BotsHeaderRole;
}

} // namespace cvd::DialogsRoles
