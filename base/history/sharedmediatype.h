#pragma once

#include <QtGlobal>

namespace cvd::base {

// The kinds of media a chat shares, browsed apart from its messages; each has its own slot in the
// history and its own request to the server.
enum class SharedMediaType : qint32
{
    Photos = 0,
    Files = 1,
    MeetingMinutes = 2,
    MeetingPresentation = 3,
    Report = 4,
    Kpi = 5,
    VoiceMessages = 6,
    WebLinks = 7,
    Contacts = 8,
    Gifs = 9,
    GeoPoints = 10,
};

inline constexpr int SharedMediaTypeCount = 11;

} // namespace cvd::base
