#pragma once

#include "core/asyncop.h"
#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelBlockedUsers;
}

namespace cvd::base {
struct PeerId;
}

namespace cvd::gui {

class UsersList;

// The users the account blocked in the organization, loaded each time it shows; a click opens a
// user's profile.
class BlockedUsersDialog : public ContextDialog
{
    Q_OBJECT

public:
    BlockedUsersDialog();
    ~BlockedUsersDialog() override;

    UsersList* list() const { return m_list; }

    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onPeerClicked(const base::PeerId& peer);

    ModelBlockedUsers* m_model;
    UsersList* m_list;
    AsyncOp m_load;
};

} // namespace cvd::gui
