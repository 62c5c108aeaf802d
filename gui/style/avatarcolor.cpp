#include "gui/style/avatarcolor.h"

#include "core/digest.h"
#include "gui/style/guistyle.h"

#include <QtEndian>

namespace cvd::gui {

const StyleColor* avatarColor(const GuiStyle& style, qint64 id, bool positive, bool dark)
{
    const qint64 v = positive ? id : qint64(0 - quint64(id));
    const QByteArray digest = idDigest(v);
    const qint64 d = qFromLittleEndian<qint64>(digest.constData());
    // The most negative value has no positive counterpart; its remainder is 0 either way.
    const int index = int((d < 0 ? -(d % AvatarColorCount) : d % AvatarColorCount));
    return dark ? &style.darkAvatarColor(index) : &style.avatarColor(index);
}

} // namespace cvd::gui
