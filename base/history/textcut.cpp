/*
 * Cuts text without splitting surrogate pairs: "a" plus a two-unit emoji, cut at 2, gives 1.
 */
#include "base/history/textcut.h"

#include <algorithm>

namespace cvd::base {

qsizetype wholeCharsLength(const QString& text, qsizetype limit)
{
    if (limit >= text.size()) {
        return text.size();
    }
    if (limit > 0 && text.at(limit - 1).isHighSurrogate() && text.at(limit).isLowSurrogate()) {
        return limit - 1;
    }
    // A negative limit gives 0.
    return std::max<qsizetype>(limit, 0);
}

} // namespace cvd::base
