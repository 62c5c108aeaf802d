#pragma once

#include <QtGlobal>

#include <array>

namespace cvd::gui {

// A palette entry: a colour as 0xAARRGGBB, or the entry it is the same as.
struct PaletteEntry
{
    quint32 rgba;
    int sameAs;
};

inline constexpr int PaletteSize = 87;
inline constexpr int AvatarColorCount = 8;

extern const std::array<PaletteEntry, PaletteSize> PaletteTable;
extern const std::array<quint32, AvatarColorCount> AvatarColorTable;

// The factor of QColor::darker that makes the dark avatar colours.
inline constexpr int DarkAvatarFactor = 120;

} // namespace cvd::gui
