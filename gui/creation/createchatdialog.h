#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class AliasChecker;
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
class CreateChatDialog : public ContextDialog
{
    Q_OBJECT

public:
    CreateChatDialog();

    int step() const { return m_step; }
    AliasChecker* checker() const { return m_checker; }
    LineInput* titleInput() const { return m_title; }
    Checkbox* publicBox() const { return m_public; }
    LineInput* linkInput() const { return m_link; }
    Label* membersLabel() const { return m_membersLabel; }
    UsersList* membersList() const { return m_members; }
    bool isCreating() const { return m_creating; }

    void setStep(int step);

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

public slots:
    void onMembersSelectionChanged();
    void onCheckerStateChanged();

private:
    void create();

    int m_step = 0;
    bool m_creating = false;
    ModelContacts* m_contacts;
    AliasChecker* m_checker;
    LineInput* m_title;
    Checkbox* m_public;
    LineInput* m_link;
    Label* m_membersLabel;
    UsersList* m_members;
};

} // namespace cvd::gui
