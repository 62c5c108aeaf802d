#pragma once

#include "gui/profile/infosection.h"

namespace cvd::base {
class CVPeerData;
class CVUser;
} // namespace cvd::base

namespace cvd::gui {

class UsernameButton;

// A user's phone, username, country, e-mail and "about" rows; on the own profile the username
// and the personal info open their editors. The username carries a copy icon and "Copy Link".
class UserInfoSection : public InfoSection
{
    Q_OBJECT

public:
    UserInfoSection(const QString& title, int indent, QWidget* parent);

    void setPeer(base::CVPeerData* peer);
    base::CVUser* user() const { return m_user; }
    UsernameButton* usernameButton() const { return m_usernameButton; }
    // The user's public link to the clipboard; nothing without an alias.
    void copyLink();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayEditInfo() const;

    base::CVUser* m_user = nullptr;
    UsernameButton* m_usernameButton;
};

} // namespace cvd::gui
