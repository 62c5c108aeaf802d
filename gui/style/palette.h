#pragma once

#include "gui/style/colorslot.h"

#include <QtGlobal>

#include <array>

namespace cvd::gui {

// A palette entry: a colour as 0xAARRGGBB, and the entry holding it when it is the same as
// another one (-1 when it holds its own).
struct PaletteEntry
{
    quint32 rgba;
    int sameAs;
};

inline constexpr int AvatarColorCount = 8;

// Generated from palette.txt, in slot order.
extern const std::array<PaletteEntry, ColorSlotCount> PaletteTable;
extern const std::array<quint32, AvatarColorCount> AvatarColorTable;

// The factor of QColor::darker that makes the dark avatar colours.
inline constexpr int DarkAvatarFactor = 120;

} // namespace cvd::gui
