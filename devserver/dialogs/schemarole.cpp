/*
 * Turns a role number into a fresh schema object, with unlisted numbers, 0 included, falling to
 * the outsider and never to null.
 */
#include "devserver/dialogs/schemarole.h"

#include "tl/generated/tl.h"

namespace cvd::devserver {

tl::Ptr<tl::TLRole> schemaRole(qint32 role)
{
    switch (role) {
    case 6:
        return tl::Ptr<tl::TL_roleCreator>::create();
    case 2:
        return tl::Ptr<tl::TL_roleAdmin>::create();
    case 1:
        return tl::Ptr<tl::TL_roleRegular>::create();
    default:
        return tl::Ptr<tl::TL_roleOutsider>::create();
    }
}

} // namespace cvd::devserver
