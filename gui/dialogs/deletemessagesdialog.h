#pragma once

#include "gui/text/richtext.h"
#include "gui/widgets/dialog.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class Checkbox;

// Asks before messages of a chat are deleted; where the chat allows it, a check box deletes them
// for everyone, otherwise a note says they are hidden for the user alone. The saved messages
// show the question only.
class DeleteMessagesDialog : public Dialog
{
    Q_OBJECT

public:
    DeleteMessagesDialog(base::CVPeerData* peer, bool allowForEveryone, int count);

    // Null when deleting for everyone is not offered.
    Checkbox* forEveryone() const { return m_forEveryone; }
    const RichText& text() const { return m_text; }
    // The note shows when the messages can only be hidden.
    bool showsNote() const { return m_showsNote; }
    const RichText& note() const { return m_note; }

    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

protected:
    // With the box focused, Space ticks it and Return or Enter deletes, as elsewhere in the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void deleteSelected();
    void hideSelected();

private:
    RichText m_text;
    RichText m_note;
    bool m_showsNote;
    Checkbox* m_forEveryone = nullptr;
};

} // namespace cvd::gui
