#pragma once

#include "tl/generated/messages.h"

#include <QString>

namespace cvd::bench {

// The reply the codec benchmarks encode and decode: each message with its sender, peer and text,
// the users with their photos, the chats.
constexpr int ReplyMessages = 100;
constexpr int ReplyUsers = 20;
constexpr int ReplyChats = 10;

QString replyMessageText(int i);
tl::Ptr<tl::messages::TL_messages> schemaReply();

} // namespace cvd::bench
