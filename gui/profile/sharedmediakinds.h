#pragma once

#include <QtGlobal>

#include <array>

namespace cvd::gui {

// The shared-media entries of a profile, in the order they are listed: the text (translated in
// the context "SharedMediaKinds"), the media kind the shared-media view opens on, and whether the entry
// needs Feature::MeetingDocuments.
struct SharedMediaKind
{
    const char* text;
    int kind;
    bool needsFeature;
};

inline constexpr std::array<SharedMediaKind, 11> SharedMediaKinds{{
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Files"), 1, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Meetings minutes"), 2, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Meeting presentation"), 3, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Report"), 4, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "KPI"), 5, true},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Photos"), 0, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Voice messages"), 6, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Web links"), 7, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Contacts"), 8, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Giphy GIFs"), 9, false},
    {QT_TRANSLATE_NOOP("SharedMediaKinds", "Geo points"), 10, false},
}};

} // namespace cvd::gui
