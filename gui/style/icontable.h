#pragma once

#include "gui/style/colorslot.h"
#include "gui/style/iconslot.h"

#include <QtGlobal>

#include <optional>
#include <span>

namespace cvd::gui {

// How an icon slot is filled; the loader goes through the kinds in this order.
enum class IconKind
{
    Background,
    Raster,
    Logo,
    Vector,
    Mirror,
    Shadow,
    Cutout,
};

// Which artwork colour a vector icon's colour replaces: none, dark or white.
enum class IconColourMode
{
    None,
    Dark,
    White,
};

// One row of the icon table, generated from icons.txt.
struct IconRow
{
    IconSlot slot;
    IconKind kind;
    // The resource name; a shadow lists one name per scale index, separated by commas.
    const char* name;
    int baseSize;
    bool keepHeight;
    IconColourMode colourMode;
    // The palette entry of the colour, or none when rgb holds it.
    std::optional<ColorSlot> palette;
    quint32 rgb;
    // The slot a mirror or cut-out is made from, else -1.
    int sourceSlot;
    // False when the row names no artwork.
    bool hasArtwork;
};

// The rows in slot order.
std::span<const IconRow> iconTable();

} // namespace cvd::gui
