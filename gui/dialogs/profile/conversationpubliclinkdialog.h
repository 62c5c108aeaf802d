#pragma once

#include "gui/dialogs/profile/aliasdialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

// Edits the alias behind a public chat's or channel's link.
class ConversationPublicLinkDialog : public AliasDialog
{
    Q_OBJECT

public:
    explicit ConversationPublicLinkDialog(base::CVPeerData* conversation);

protected:
    bool hasChange(const QString& alias) const override;
    void send(const QString& alias, std::function<void(bool)> done) override;

private:
    base::CVPeerData* m_conversation;
};

} // namespace cvd::gui
