#pragma once

#include <QtGlobal>

#include <optional>

namespace cvd {

// Fills the buffer with cryptographically strong random bytes; false (and a log line) on failure.
[[nodiscard]] bool randomBytes(void* buffer, int length);

// A random value in [0, 2^31 - 1]; nothing when no random bytes could be had.
std::optional<qint32> randomPositiveInt();

// Ids of files made locally for upload: the first is random in [-2048, -1], each later one is one less.
std::optional<qint64> nextLocalFileId();

} // namespace cvd
