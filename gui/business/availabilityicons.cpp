#include "gui/business/availabilityicons.h"

#include "gui/style/guistyle.h"

namespace cvd::gui {

namespace {

constexpr int FirstSlot = 205;
constexpr int KindCount = 4;

} // namespace

const StylePixmap* availabilityIcon(int kind)
{
    if (kind < 0 || kind >= KindCount) {
        return nullptr;
    }
    return guiStyle().icon(FirstSlot + kind);
}

} // namespace cvd::gui
