#pragma once

#include "gui/dialogs/profile/aliasdialog.h"

namespace cvd::gui {

// Changes the signed-in user's username.
class EditUsernameDialog : public AliasDialog
{
    Q_OBJECT

public:
    explicit EditUsernameDialog(const QString& currentUsername);

protected:
    bool hasChange(const QString& alias) const override;
    void send(const QString& alias, std::function<void(bool)> done) override;
};

} // namespace cvd::gui
