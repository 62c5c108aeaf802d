#pragma once

#include <QString>

namespace cvd {

// The counter badge text: empty for 0, the count below the limit, "<limit - 1>+" from the limit on.
QString formatUnreadCount(int count, int limit);

} // namespace cvd
