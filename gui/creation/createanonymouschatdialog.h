#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class AliasChecker;
}

namespace cvd::gui {

class Checkbox;
class LineInput;

// Creates an anonymous group in the active context: its title, the owner's name and whether it
// is public and takes temporary users; a public group gets a checked link in a second step.
// The new group's profile opens on success.
class CreateAnonymousChatDialog : public ContextDialog
{
    Q_OBJECT

public:
    CreateAnonymousChatDialog();

    int step() const { return m_step; }
    AliasChecker* checker() const { return m_checker; }
    LineInput* titleInput() const { return m_title; }
    LineInput* ownerNameInput() const { return m_ownerName; }
    Checkbox* publicBox() const { return m_public; }
    Checkbox* temporaryUsersBox() const { return m_temporaryUsers; }
    LineInput* linkInput() const { return m_link; }

    void setStep(int step);

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    void create();

    int m_step = 0;
    bool m_creating = false;
    AliasChecker* m_checker;
    LineInput* m_title;
    LineInput* m_ownerName;
    Checkbox* m_public;
    Checkbox* m_temporaryUsers;
    LineInput* m_link;
};

} // namespace cvd::gui
