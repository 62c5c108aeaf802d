#pragma once

#include "gui/text/richtext.h"
#include "gui/widgets/dialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class Checkbox;

// Asks before messages of a chat are deleted; where the chat allows it, a check box deletes them
// for everyone, otherwise they are hidden for the user alone.
class DeleteMessagesDialog : public Dialog
{
    Q_OBJECT

public:
    DeleteMessagesDialog(base::CVPeerData* peer, bool allowForEveryone, int count);

    // Null when deleting for everyone is not offered.
    Checkbox* forEveryone() const { return m_forEveryone; }
    const RichText& text() const { return m_text; }

    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

signals:
    void deleteSelected();
    void hideSelected();

private:
    RichText m_text;
    Checkbox* m_forEveryone = nullptr;
};

} // namespace cvd::gui
