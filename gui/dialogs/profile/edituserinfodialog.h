#pragma once

#include "base/objects/cvuserinfo.h"
#include "gui/widgets/contextdialog.h"
#include "gui/widgets/cvwidget.h"

#include <QDate>

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class DateInput;
class Label;
class LineInput;
class TextButton;

// Edits the signed-in user's personal info. The form follows the server's data until the user
// edits it; "Save" waits for that data, and a refused change keeps the dialog open.
class EditUserInfoDialog : public ContextDialog
{
    Q_OBJECT

public:
    // The scrolled form of the dialog.
    class Content : public CVWidget
    {
    public:
        explicit Content(EditUserInfoDialog* dialog);

        void fill(const base::CVUser* user);
        base::CVUserInfo collect() const;
        // Keeps the gender for the saved record and names it on its button.
        void setGender(int gender);
        void layoutForWidth(int width);

        LineInput* firstName() const { return m_firstName; }
        LineInput* lastName() const { return m_lastName; }
        // The gender and birthday rows are hidden; they carry their values into the record.
        Label* genderLabel() const { return m_genderLabel; }
        TextButton* genderButton() const { return m_genderButton; }
        Label* birthdayLabel() const { return m_birthdayLabel; }
        DateInput* birthdayInput() const { return m_birthdayInput; }
        LineInput* country() const { return m_country; }
        LineInput* organization() const { return m_organization; }
        LineInput* title() const { return m_title; }
        LineInput* email() const { return m_email; }
        LineInput* about() const { return m_about; }

    private:
        EditUserInfoDialog* m_dialog;
        int m_gender = base::CVUserInfo::NotSpecified;
        QDate m_birthday;
        LineInput* m_firstName;
        LineInput* m_lastName;
        Label* m_genderLabel;
        TextButton* m_genderButton;
        Label* m_birthdayLabel;
        DateInput* m_birthdayInput;
        LineInput* m_country;
        LineInput* m_organization;
        LineInput* m_title;
        LineInput* m_email;
        LineInput* m_about;
    };

    explicit EditUserInfoDialog(base::CVUser* user);

    Content* form() const { return m_content; }
    bool isEdited() const { return m_edited; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

private:
    void refill();

    base::CVUser* m_user;
    Content* m_content;
    // The user typed something: the server's data no longer replaces the form.
    bool m_edited = false;
    bool m_filling = false;
};

} // namespace cvd::gui
