#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::gui {

class LineInput;
class PhoneInput;

// Edits a contact's name, adds a known user to the contacts, or adds a new contact by phone or
// e-mail. It stays open, busy, until the server took the change.
class ContactInfoDialog : public ContextDialog
{
    Q_OBJECT

public:
    enum Mode
    {
        EditContact = 0,
        AddByPhoneOrEmail = 1,
        AddKnownUser = 2,
    };

    ContactInfoDialog(int mode, quint64 userId, const QString& firstName, const QString& lastName,
                      const QString& phone, const QString& email);

    int mode() const { return m_mode; }
    LineInput* firstNameInput() const { return m_firstName; }
    LineInput* lastNameInput() const { return m_lastName; }
    PhoneInput* phoneInput() const { return m_phone; }
    LineInput* emailInput() const { return m_email; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    int m_mode;
    quint64 m_userId;
    LineInput* m_firstName;
    LineInput* m_lastName;
    PhoneInput* m_phone;
    LineInput* m_email;
};

} // namespace cvd::gui
