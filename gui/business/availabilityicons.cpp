#include "gui/business/availabilityicons.h"

#include "gui/style/guistyle.h"

#include <array>

namespace cvd::gui {

namespace {

// By availability kind.
constexpr std::array<IconSlot, 4> KindIcons{IconSlot::BusinessAvailable, IconSlot::BusinessAvailableFor,
                                            IconSlot::BusinessAvailableAsBackup,
                                            IconSlot::BusinessUnavailable};

} // namespace

const StylePixmap* availabilityIcon(int kind)
{
    if (kind < 0 || kind >= int(KindIcons.size())) {
        return nullptr;
    }
    return guiStyle().icon(KindIcons[std::size_t(kind)]);
}

} // namespace cvd::gui
