#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class LineInput;

// Renames a group or anonymous chat. It stays open, busy, until the server took the new title;
// a refusal says so and leaves the title to be changed or sent again.
class EditConversationTitleDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit EditConversationTitleDialog(base::CVPeerData* conversation);

    LineInput* titleInput() const { return m_input; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    base::CVPeerData* m_conversation;
    LineInput* m_input;
};

} // namespace cvd::gui
