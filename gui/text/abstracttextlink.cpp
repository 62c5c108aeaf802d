#include "gui/text/abstracttextlink.h"

namespace cvd {

bool AbstractTextLink::equals(const base::Link* other) const
{
    if (other == nullptr || other->kind() != base::LinkKind::Text) {
        return false;
    }
    const auto* link = dynamic_cast<const AbstractTextLink*>(other);
    if (link == nullptr || link->typeName() != typeName()) {
        return false;
    }
    return link->text() == text() && link->displayText() == displayText() && link->target() == target() &&
           link->fullyShown() == fullyShown();
}

bool AbstractTextLink::isActingButton(qint32 button)
{
    return button == Qt::LeftButton || button == Qt::MiddleButton;
}

} // namespace cvd
