#pragma once

#include <QtGlobal>

namespace cvd::gui {

class GuiStyle;
class StyleColor;

// The placeholder colour of an id: users hash their id, chats and channels the negated id.
const StyleColor* avatarColor(const GuiStyle& style, qint64 id, bool positive, bool dark);

} // namespace cvd::gui
