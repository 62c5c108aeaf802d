/*
 * Previews its photo directly through UiFacade, without LinkActions; equality compares the photo
 * pointers.
 */
#include "gui/text/photolink.h"

#include "gui/screens/uifacade.h"

namespace cvd::base {

void PhotoLink::onClick()
{
    gui::UiFacade::instance()->showPhotoPreview(m_photo);
}

bool PhotoLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const PhotoLink*>(other);
    return link != nullptr && link->m_photo == m_photo;
}

} // namespace cvd::base
