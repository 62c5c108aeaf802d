#include "gui/dialogs/profile/contactinfodialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "core/textpatterns.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/phoneinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

int gap()
{
    return px(12);
}

} // namespace

ContactInfoDialog::ContactInfoDialog(int mode, quint64 userId, const QString& firstName,
                                     const QString& lastName, const QString& phone, const QString& email)
    : ContextDialog(mode == EditContact ? tr("Edit Contact") : tr("Add Contact"),
                    mode == EditContact ? tr("Save") : tr("Add Contact"), tr("Cancel"),
                    makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_mode(mode)
    , m_userId(userId)
    , m_firstName(makeDialogInput(this, tr("Name"), false))
    , m_lastName(makeDialogInput(this, tr("Last Name"), false))
    , m_phone(
          new PhoneInput(this, guiStyle().font(FontSlot::StartupText), guiStyle().font(FontSlot::InputTitle)))
    , m_email(makeDialogInput(this, tr("Email"), false))
{
    m_firstName->setText(firstName);
    m_lastName->setText(lastName);
    m_phone->setPhone(phone);
    m_email->setText(email);
    m_email->setValidationPattern(QString::fromLatin1(emailPattern()), QString());
    m_phone->setVisible(mode == AddByPhoneOrEmail);
    m_email->setVisible(mode == AddByPhoneOrEmail);
    for (LineInput* input : {m_firstName, m_lastName, m_email}) {
        connect(input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    }
    connect(m_phone, &PhoneInput::changed, this, &Dialog::updateAcceptButton);
    setFocusProxy(m_firstName);
}

bool ContactInfoDialog::validate()
{
    const config::ServerConfig& limits = config::serverConfig();
    if (m_firstName->text().size() < limits.minFirstNameLength ||
        m_lastName->text().size() < limits.minLastNameLength) {
        return false;
    }
    if (m_mode == EditContact || m_mode == AddKnownUser) {
        return true;
    }
    return m_phone->isComplete() || (!m_email->text().isEmpty() && m_email->isValid());
}

bool ContactInfoDialog::apply()
{
    if (context() == nullptr) {
        return true;
    }
    base::ApiWrapper* api = context()->apiWrapper();
    setBusy(true);
    switch (m_mode) {
    case EditContact:
        api->editContact(qint32(m_userId), m_firstName->text(), m_lastName->text(), requestOutcome(this));
        break;
    case AddKnownUser:
        api->addContact(qint64(m_userId), m_firstName->text(), m_lastName->text(), requestOutcome(this));
        break;
    default:
        api->importContacts(m_firstName->text(), m_lastName->text(), m_phone->phone(), m_email->text(),
                            requestOutcome(this));
        break;
    }
    return false;
}

int ContactInfoDialog::contentHeight() const
{
    int height = m_firstName->sizeHint().height() + m_lastName->sizeHint().height() + gap();
    if (m_mode == AddByPhoneOrEmail) {
        height += m_phone->sizeHint().height() + m_email->sizeHint().height() + 2 * gap();
    }
    return height;
}

void ContactInfoDialog::layoutContent()
{
    const int w = contentWidth();
    int y = 0;
    for (QWidget* field : std::initializer_list<QWidget*>{m_firstName, m_lastName, m_phone, m_email}) {
        field->setGeometry(0, y, w, field->sizeHint().height());
        y = field->geometry().bottom() + 1 + gap();
    }
}

} // namespace cvd::gui
