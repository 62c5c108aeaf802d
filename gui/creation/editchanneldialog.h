#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVConversationPeer;
}

namespace cvd::gui {

class LineInput;

// Changes a channel's title and description. It stays open, busy, until the server took them; a
// refusal says so and keeps what was typed.
class EditChannelDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit EditChannelDialog(base::CVConversationPeer* channel);

    LineInput* titleInput() const { return m_title; }
    LineInput* descriptionInput() const { return m_description; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    base::CVConversationPeer* m_channel;
    LineInput* m_title;
    LineInput* m_description;
};

} // namespace cvd::gui
