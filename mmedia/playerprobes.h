#pragma once

#include "base/objects/mediaprobe.h"

namespace cvd::mmedia {

// The media objects' probes of bytes and files through the player's readers, as the program
// installs them (base::MediaProbe::setProbes).
base::MediaProbe::Probes playerProbes();

} // namespace cvd::mmedia
