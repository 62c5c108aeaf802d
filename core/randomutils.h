#pragma once

#include <QtGlobal>

#include <optional>

namespace cvd {

// Fills the buffer with cryptographically strong random bytes; false (and a log line) on failure.
[[nodiscard]] bool randomBytes(void* buffer, int length);

// A random value in [0, 2^31 - 1]; nothing when no random bytes could be had.
std::optional<qint32> randomPositiveInt();

// Ids of files made locally for upload, which name uploads and cached files: the first is
// firstLocalFileId of the start time, each later one is one less. A run makes far fewer than
// 2^20 ids per millisecond it lives, so a later run never reuses one of an earlier run.
qint64 nextLocalFileId();

inline constexpr int LocalFileIdsPerMsecBits = 20;
// The first local id of a run started at the time: -(time << 20) - 1.
qint64 firstLocalFileId(qint64 msecsSinceEpoch);

} // namespace cvd
