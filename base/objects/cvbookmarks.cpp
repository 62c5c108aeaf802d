/*
 * Registers the chat under its fixed key and supplies TL peers that are created without setting a
 * field.
 */
#include "base/objects/cvbookmarks.h"

#include "tl/generated/tl.h"

namespace cvd::base {

CVBookmarks::CVBookmarks(ContextModel* model)
    : CVPeerData(model, Key)
{
    setInputPeer(tl::Ptr<tl::TL_inputPeerBookmarks>::create());
}

tl::Ptr<tl::TLPeer> CVBookmarks::tlPeer() const
{
    return tl::Ptr<tl::TL_peerBookmarks>::create();
}

} // namespace cvd::base
