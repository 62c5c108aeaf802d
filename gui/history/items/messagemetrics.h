/*
 * Gives the base distances a bubble is built from and picks the line height of emoji-only text for
 * the current interface scale.
 */
#pragma once

#include "gui/style/guistyle.h"
#include "gui/style/scale.h"

#include <QtGlobal>

// Base sizes of a message bubble.
namespace cvd::gui::messagemetrics {

inline constexpr int PadX = 10;
inline constexpr int PadY = 7;
inline constexpr int Avatar = 36;
inline constexpr int AvatarGap = 9;
inline constexpr int ItemGap = 4;
inline constexpr int GroupGap = 16;
inline constexpr int HeaderGap = 5;
inline constexpr int TimePad = 2;
inline constexpr int StatusWidth = 18;
inline constexpr int StatusGap = 6;
inline constexpr int MinTimeHeight = 10;
inline constexpr int TimeInset = 3;
inline constexpr int Tail = 5;
inline constexpr int BubbleRadius = 9;
inline constexpr int ReplyBar = 8;
inline constexpr int ReactionPadX = 8;
inline constexpr int ReactionPadY = 6;
inline constexpr int ReactionRadius = 10;
inline constexpr int ReactionGap = 2;
inline constexpr int ReactionBottom = 4;

// The line height of a text of emoji only.
inline int largeEmojiHeight()
{
    // One height per scale step: 72 is the base, the others are 1.25, 1.5 and 2 times it.
    static constexpr int Heights[] = {72, 90, 108, 144};
    // The index is clamped to 1..4 before 1 is taken off, so 0 gives 72 and 7 gives 144 and the
    // lookup stays inside the array.
    return Heights[qBound(1, scaleIndexForScale(guiStyle().scale()), 4) - 1];
}

} // namespace cvd::gui::messagemetrics
