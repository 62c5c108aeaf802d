#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVChatPeer;
}

namespace cvd::gui {

class LineInput;

// Joins an anonymous group the user found under a name of the user's choice, first the user's
// own; the group's chat opens once the server let the user in.
class JoinAnonymousChatDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit JoinAnonymousChatDialog(base::CVChatPeer* group);

    LineInput* nameInput() const { return m_name; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

    // The self user's first and last name as one name, empty without a self user.
    static QString ownName(const base::Context* context);

private:
    base::CVChatPeer* m_group;
    LineInput* m_name;
    bool m_joining = false;
};

} // namespace cvd::gui
