#include "base/objects/cvbookmarks.h"

#include "tl/generated/tl.h"

namespace cvd::base {

CVBookmarks::CVBookmarks(ContextModel* model)
    : CVPeerData(model, Key)
{
    setInputPeer(QSharedPointer<tl::TL_inputPeerBookmarks>::create());
}

QSharedPointer<tl::TLPeer> CVBookmarks::tlPeer() const
{
    return QSharedPointer<tl::TL_peerBookmarks>::create();
}

} // namespace cvd::base
