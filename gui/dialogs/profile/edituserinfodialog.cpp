#include "gui/dialogs/profile/edituserinfodialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "core/textpatterns.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/dialogs/profile/usergenderdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/dateinput.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

EditUserInfoDialog::Content::Content(EditUserInfoDialog* dialog)
    : CVWidget(nullptr)
    , m_dialog(dialog)
{
    const config::ServerConfig& limits = config::serverConfig();
    m_firstName = makeDialogInput(this, EditUserInfoDialog::tr("Name"), false, limits.maxFirstNameLength);
    m_lastName = makeDialogInput(this, EditUserInfoDialog::tr("Last Name"), false, limits.maxLastNameLength);
    const StyleFont font(px(14), 0, 0);
    const StyleColor& accent = guiStyle().color(ColorSlot::Accent);
    m_genderLabel =
        new Label(this, EditUserInfoDialog::tr("Gender:"), font, Qt::AlignLeft | Qt::AlignVCenter);
    m_genderButton = new TextButton(this, QString(), 0, accent, accent, font);
    m_birthdayLabel =
        new Label(this, EditUserInfoDialog::tr("Birthday:"), font, Qt::AlignLeft | Qt::AlignVCenter);
    m_birthdayInput = new DateInput(this, font);
    m_birthdayInput->setMinimumDate(QDate(1901, 1, 1));
    m_birthdayInput->setMaximumDate(QDate::currentDate());
    for (QWidget* row :
         std::initializer_list<QWidget*>{m_genderLabel, m_genderButton, m_birthdayLabel, m_birthdayInput}) {
        row->hide();
    }
    setGender(base::CVUserInfo::NotSpecified);
    connect(m_genderButton, &AbstractButton::clicked, this, [this] {
        auto* chooser = new UserGenderDialog(m_gender);
        connect(chooser, &UserGenderDialog::selected, this, [this](int gender) { setGender(gender); });
        UiFacade::instance()->showDialog(chooser, OutsideClick::Closes, OtherDialogs::Kept);
    });
    m_country = makeDialogInput(this, EditUserInfoDialog::tr("Country"), false, limits.maxCountryLength);
    m_organization =
        makeDialogInput(this, EditUserInfoDialog::tr("Organization"), false, limits.maxOrganizationLength);
    m_title = makeDialogInput(this, EditUserInfoDialog::tr("Title"), false, limits.maxUserTitleLength);
    m_email = makeDialogInput(this, EditUserInfoDialog::tr("Email"), false, limits.maxEmailLength);
    m_email->setValidationPattern(QString::fromLatin1(emailPattern()), QString());
    m_about = makeDialogInput(this, EditUserInfoDialog::tr("About"), false, limits.maxUserAboutLength);
    setFocusProxy(m_firstName);
}

void EditUserInfoDialog::Content::fill(const base::CVUser* user)
{
    if (const base::CVUserInfo* info = user->userInfo()) {
        m_firstName->setText(info->realFirstName());
        m_lastName->setText(info->realLastName());
        setGender(info->gender());
        m_birthday = info->birthday();
        m_birthdayInput->setDate(m_birthday);
        m_country->setText(info->country());
        m_organization->setText(info->organization());
        m_title->setText(info->title());
        m_email->setText(info->email());
        m_about->setText(info->about());
        return;
    }
    m_firstName->setText(user->firstName());
    m_lastName->setText(user->lastName());
    setGender(base::CVUserInfo::NotSpecified);
    m_birthday = QDate();
    m_birthdayInput->clear();
    for (LineInput* input : {m_country, m_organization, m_title, m_email, m_about}) {
        input->clear();
    }
}

base::CVUserInfo EditUserInfoDialog::Content::collect() const
{
    return base::CVUserInfo(m_firstName->text(), m_lastName->text(), m_gender, m_birthday, m_country->text(),
                            m_organization->text(), m_title->text(), m_email->text(), m_about->text());
}

void EditUserInfoDialog::Content::setGender(int gender)
{
    m_gender = gender;
    switch (gender) {
    case base::CVUserInfo::Male:
        m_genderButton->setText(EditUserInfoDialog::tr("Male"));
        break;
    case base::CVUserInfo::Female:
        m_genderButton->setText(EditUserInfoDialog::tr("Female"));
        break;
    default:
        m_genderButton->setText(EditUserInfoDialog::tr("Not specified"));
        break;
    }
}

void EditUserInfoDialog::Content::layoutForWidth(int width)
{
    int y = 0;
    const QWidget* previous = nullptr;
    // A hidden row takes no place; a shown one stands after the last name with its caption.
    const auto placeRow = [&](Label* caption, QWidget* field) {
        if (field->isHidden()) {
            return;
        }
        y = previous->geometry().bottom() + 1 + px(8);
        const int captionWidth = caption->sizeHint().width();
        const int height = qMax(caption->sizeHint().height(), field->sizeHint().height());
        caption->setGeometry(0, y, captionWidth, height);
        field->setGeometry(captionWidth + px(8), y, width - captionWidth - px(8), height);
        previous = field;
    };
    for (LineInput* input : {m_firstName, m_lastName, m_country, m_organization, m_title, m_email, m_about}) {
        if (previous != nullptr) {
            y = previous->geometry().bottom() + 1 + (input == m_country ? px(16) : px(8));
        }
        input->setGeometry(0, y, width, input->sizeHint().height());
        previous = input;
        if (input == m_lastName) {
            placeRow(m_genderLabel, m_genderButton);
            placeRow(m_birthdayLabel, m_birthdayInput);
        }
    }
    resize(width, m_about->geometry().bottom() + 1 + px(16));
}

EditUserInfoDialog::EditUserInfoDialog(base::CVUser* user)
    : ContextDialog(tr("Edit Profile"), tr("Save"), QString(), makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_user(user)
    , m_content(new Content(this))
{
    refill();
    setContent(m_content);
    for (LineInput* input :
         {m_content->firstName(), m_content->lastName(), m_content->country(), m_content->organization(),
          m_content->title(), m_content->email(), m_content->about()}) {
        connect(input, &QLineEdit::textChanged, this, [this] {
            if (!m_filling) {
                m_edited = true;
            }
            updateAcceptButton();
        });
    }
    setFocusProxy(m_content);
}

void EditUserInfoDialog::refill()
{
    m_filling = true;
    m_content->fill(m_user);
    m_filling = false;
    updateAcceptButton();
}

void EditUserInfoDialog::onShown()
{
    if (context() != nullptr) {
        context()->apiWrapper()->getFullUser(m_user);
    }
}

void EditUserInfoDialog::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    // Once the user typed, nothing the server sends replaces the form.
    if (peer == m_user && !m_edited) {
        refill();
    }
}

bool EditUserInfoDialog::validate()
{
    const config::ServerConfig& limits = config::serverConfig();
    const LineInput* email = m_content->email();
    return m_user->userInfo() != nullptr &&
           m_content->firstName()->text().size() >= limits.minFirstNameLength &&
           m_content->lastName()->text().size() >= limits.minLastNameLength &&
           (email->text().isEmpty() || email->isValid());
}

bool EditUserInfoDialog::apply()
{
    const base::CVUserInfo* current = m_user->userInfo();
    if (current == nullptr || context() == nullptr) {
        return false;
    }
    const base::CVUserInfo collected = m_content->collect();
    if (collected == *current) {
        return true;
    }
    setBusy(true);
    context()->apiWrapper()->editUserInfo(collected, requestOutcome(this));
    return false;
}

int EditUserInfoDialog::contentHeight() const
{
    return px(320);
}

void EditUserInfoDialog::layoutContent()
{
    m_content->layoutForWidth(width() - px(5) - px(8));
}

} // namespace cvd::gui
