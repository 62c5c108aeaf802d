#pragma once

#include <QtGlobal>

namespace cvd::base {

// What changed in a peer; the context ORs them per peer and delivers them once per turn.
namespace PeerChange {
inline constexpr quint32 Name = 0x1;
inline constexpr quint32 Photo = 0x2;
inline constexpr quint32 NotifySettings = 0x4;
inline constexpr quint32 Alias = 0x8;
inline constexpr quint32 CallState = 0x10;
inline constexpr quint32 Phone = 0x20;
inline constexpr quint32 OnlineStatus = 0x40;
inline constexpr quint32 ContactLink = 0x80;
inline constexpr quint32 Blocked = 0x100;
inline constexpr quint32 HasConversation = 0x200;
inline constexpr quint32 UserJoined = 0x400;
inline constexpr quint32 Members = 0x800;
inline constexpr quint32 OwnRole = 0x1000;
inline constexpr quint32 About = 0x2000;
inline constexpr quint32 InviteToken = 0x4000;
inline constexpr quint32 ListedInDialogs = 0x8000;
inline constexpr quint32 HistoryCleared = 0x10000;
inline constexpr quint32 Messages = 0x20000;
inline constexpr quint32 ChannelListed = 0x40000;
inline constexpr quint32 BusinessProfile = 0x80000;
inline constexpr quint32 AnonymousChatState = 0x100000;
inline constexpr quint32 AnonymousChatMetadata = 0x200000;
inline constexpr quint32 BotState = 0x400000;
inline constexpr quint32 CallToken = 0x800000;
inline constexpr quint32 HistoryVisibility = 0x1000000;

// Every flag a whole record of the kind can change: a user's, a channel's, a chat's, an
// anonymous chat's.
inline constexpr quint32 Full = 0x4807FF;
inline constexpr quint32 FullChannel = 0x4381F;
inline constexpr quint32 FullChat = 0x180581F;
inline constexpr quint32 FullAnonymousChat = 0x30181F;
inline constexpr quint32 ConferenceCall = 0x1FFFFFF;
} // namespace PeerChange

} // namespace cvd::base
