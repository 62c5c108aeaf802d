#pragma once

#include "base/history/sharedmediatype.h"

#include <QtGlobal>

#include <array>

namespace cvd::gui {

// The shared-media entries of a profile, in the order they are listed: the text (translated in
// the context "SharedMediaKinds"), the media kind the shared-media view opens on, and whether the entry
// needs Feature::MeetingDocuments.
struct SharedMediaKind
{
    const char* text;
    base::SharedMediaType kind;
    bool needsFeature;
};

inline constexpr std::array<SharedMediaKind, 11> SharedMediaKinds{{
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Files"), base::SharedMediaType::Files, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Meetings minutes"), base::SharedMediaType::MeetingMinutes, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Meeting presentation"),
     base::SharedMediaType::MeetingPresentation, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Report"), base::SharedMediaType::Report, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "KPI"), base::SharedMediaType::Kpi, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Photos"), base::SharedMediaType::Photos, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Voice messages"), base::SharedMediaType::VoiceMessages, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Web links"), base::SharedMediaType::WebLinks, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Contacts"), base::SharedMediaType::Contacts, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Giphy GIFs"), base::SharedMediaType::Gifs, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Geo points"), base::SharedMediaType::GeoPoints, false},
}};

} // namespace cvd::gui
