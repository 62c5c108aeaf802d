#include "gui/style/avatarcolor.h"

#include "base/objects/avatarprovider.h"
#include "gui/style/guistyle.h"

namespace cvd::gui {

const StyleColor* avatarColor(const GuiStyle& style, qint64 id, bool positive, bool dark)
{
    const int index = base::avatarColorIndex(id, positive);
    return dark ? &style.darkAvatarColor(index) : &style.avatarColor(index);
}

} // namespace cvd::gui
