#pragma once

#include <QString>

namespace cvd::base {

// "%0 bytes" below 1 KiB, whole "%0 Kb" below 1 MiB, else "%0 MB" with one decimal.
QString formatFileSize(qint64 bytes);
// A file is sent only when it is smaller than the server's file size limit.
bool fitsUploadLimit(qint64 bytes);

} // namespace cvd::base
