#pragma once

namespace cvd {

// The most one decoded picture may take, in MiB: what QImageReader may allocate for a photo, and
// the bound of a decoded video frame.
inline constexpr int DecodeLimitMiB = 256;

} // namespace cvd
