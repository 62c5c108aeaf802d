#pragma once

namespace cvd::config {

// The build's fixed feature switches; hasFeature answers which are on.
enum class Feature : int
{
    MeetingDocuments = 0,
    PublicContacts = 1,
    ChannelTabs = 2,
    BusinessProfiles = 3,
    BusinessProfileView = 4,
    ScheduledCalls = 5,
    TwoStepVerification = 6,
    Broadcasts = 7,
    Meetings = 8,
    HomeScreen = 9,
    CallRecording = 10,
    OAuthSignIn = 11,
    CallSnapshots = 12,
    SeparateAnonymousChats = 13,
    Reactions = 14,
};

} // namespace cvd::config
