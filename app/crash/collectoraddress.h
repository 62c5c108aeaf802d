#pragma once

#include <QUrl>

namespace cvd::crashdumps {

// The collector's address from the deployment settings with the path appended; empty, with an
// error line in the category, when it is not an HTTPS address: dumps and logs leave only encrypted.
QUrl collectorUrl(const char* category, const QString& path);

} // namespace cvd::crashdumps
