#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

#include <functional>

namespace cvd::gui {

class FlatButton;
class Label;

// A community's invitation: "Accept" runs the opener's action, "Decline" tells the server.
class InvitationDialog : public Dialog
{
    Q_OBJECT

public:
    InvitationDialog(int organizationId, const QString& name, std::function<void()> onAccept);
    // The invitation whose "Accept" opens the community's registration.
    static InvitationDialog* leadingToRegistration(int organizationId, const QString& name);

    FlatButton* acceptButton() const { return m_accept; }
    FlatButton* declineButton() const { return m_decline; }

    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void decline();
    void setButtonsActive(bool active);

    int m_organizationId;
    QString m_organizationName;
    std::function<void()> m_onAccept;
    Label* m_name;
    FlatButton* m_accept;
    FlatButton* m_decline;
    // Requests of no organization, cancelled with the dialog.
    base::ApiWrapper m_api{nullptr};
};

} // namespace cvd::gui
