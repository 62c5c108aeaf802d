/*
 * Holds the opaque base colours of avatars, picked by index.
 */
#include "gui/style/palette.h"

namespace cvd::gui {

const std::array<quint32, AvatarColorCount> AvatarColorTable{
    0xff6884bc, 0xffff568a, 0xff966bb2, 0xff5393d9, 0xfff9b52b, 0xffff6e6e, 0xff41afa1, 0xff68b56c,
};

} // namespace cvd::gui
