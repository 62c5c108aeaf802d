#pragma once

#include "base/objects/conferencecallsubscriber.h"
#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class ConferenceCall;
}

namespace cvd::gui {

class IconButton;
class Label;
class LineInput;
class TileLayoutWidget;

// "Add Guests": e-mail addresses and phone numbers of people outside the service, sent in one
// invitation to the running conference call. It closes when the call goes away.
class CallInvitationDialog : public ContextDialog, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    explicit CallInvitationDialog(base::ConferenceCall* call);

    LineInput* input() const { return m_input; }
    IconButton* addButton() const { return m_addButton; }
    TileLayoutWidget* guests() const { return m_guests; }

    // Adds the typed text as a guest when it is a phone number or an e-mail address not added
    // yet; otherwise the input shows why not.
    void addGuest();
    // Without separators, with a leading plus.
    static QString normalizedPhone(const QString& text);

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void onConferenceCallDestroyed() override;

private:
    bool isAdded(const QString& text, bool phone) const;

    LineInput* m_input;
    Label* m_hint;
    Label* m_listLabel;
    IconButton* m_addButton;
    TileLayoutWidget* m_guests;
};

} // namespace cvd::gui
