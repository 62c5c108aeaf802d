/*
 * Sorts UTF-16 code units into classes that may overlap: U+2028, for one, is a skipped unit, a
 * space and a link boundary.
 */
#include "gui/text/textchars.h"

namespace cvd::gui {

bool isSpaceChar(char16_t ch)
{
    return ch < 0x20 || ch == 0x2028 || ch == 0x2029 || ch == 0xFFFC || ch == 0xAD || QChar::isSpace(ch);
}

bool isLinkBoundary(char16_t ch)
{
    return ch == 0x10 || ch == 0x0A || ch == 0x9C || isSkippedChar(ch) || isSpaceChar(ch) ||
           QChar::isSurrogate(ch);
}

bool isDiacritic(char16_t ch)
{
    return ch == 0x674 || QChar::category(ch) == QChar::Mark_NonSpacing;
}

} // namespace cvd::gui
