/*
 * Answers the peer interface for the saved messages chat mostly with constants, so the class adds
 * no data members of its own and the base gets the fixed key from the constructor.
 */
#pragma once

#include "base/objects/cvpeerdata.h"
#include "tl/core/tlptr.h"

namespace cvd::base {

// The user's own "Saved Messages" chat; its key is always {4, 1}.
class CVBookmarks final : public CVPeerData
{
    Q_DECLARE_TR_FUNCTIONS(CVBookmarks)

public:
    static constexpr PeerId Key{PeerId::Bookmarks, 1};

    explicit CVBookmarks(ContextModel* model);

    quint8 kind() const override { return PeerId::Bookmarks; }
    const CVBookmarks* asBookmarks() const override { return this; }
    CVBookmarks* asBookmarks() override { return this; }
    // Translated at each call, so no title is stored.
    QString displayName() const override { return tr("Saved Messages"); }
    bool isReadOnly() const override { return false; }
    PeerStatusLine statusText() const override { return {}; }
    tl::Ptr<tl::TLPeer> tlPeer() const override;
    // Does nothing: no initials are derived from the title.
    void updateInitials() override {}
};

} // namespace cvd::base
