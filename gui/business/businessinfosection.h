#pragma once

#include "gui/profile/infosection.h"

namespace cvd::base {
class CVBusinessProfileOwner;
class CVUser;
} // namespace cvd::base

namespace cvd::gui {

// The contact rows of a business profile: mobile, username, e-mail and address, each with a copy
// button; the owner's own values open the editors.
class BusinessInfoSection : public InfoSection
{
    Q_OBJECT

public:
    BusinessInfoSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    // Kept for the username row; nothing is refreshed.
    void setUser(base::CVUser* user) { m_user = user; }
    void setProfileOwner(base::CVBusinessProfileOwner* owner, bool editable);

private:
    void addRow(const QString& caption, int flags, std::function<QString()> text,
                std::function<void()> onClick);

    base::CVBusinessProfileOwner* m_owner = nullptr;
    base::CVUser* m_user = nullptr;
    bool m_editable = false;
};

} // namespace cvd::gui
