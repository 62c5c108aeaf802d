#pragma once

#include "gui/creation/createconversationdialog.h"

namespace cvd {
class ModelContacts;
} // namespace cvd

namespace cvd::gui {

class Checkbox;
class Label;
class LineInput;
class UsersList;

// Creates a group chat in the active context in up to three steps: its title, a checked public
// link for a public group, and the members picked from the organization's people. The dialog
// stays busy until the server answers, and keeps its input when the server refuses.
class CreateChatDialog : public CreateConversationDialog
{
    Q_OBJECT

public:
    CreateChatDialog();

    LineInput* titleInput() const { return m_title; }
    Checkbox* publicBox() const { return m_public; }
    Label* membersLabel() const { return m_membersLabel; }
    UsersList* membersList() const { return m_members; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onMembersSelectionChanged();

protected:
    QWidget* showStep(int step) override;

private:
    void create();

    ModelContacts* m_contacts;
    LineInput* m_title;
    Checkbox* m_public;
    Label* m_membersLabel;
    UsersList* m_members;
};

} // namespace cvd::gui
