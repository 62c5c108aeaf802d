#pragma once

namespace cvd::base {

class CVPeerData;

// What the user is looking at, as the server is told of it: the conversation list, an open
// conversation, a chat's profile or a user's profile (the peer of the last three).
struct NavigationState
{
    enum Kind
    {
        Conversations,
        Conversation,
        ChatInfo,
        UserInfo,
    };

    Kind kind = Conversations;
    CVPeerData* peer = nullptr;
};

} // namespace cvd::base
