#include "gui/startup/startupphonepage.h"

#include "base/context/phonewithplus.h"
#include "core/globalconfig.h"
#include "gui/emoji/emojiflags.h"
#include "gui/emoji/emojisprites.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/countrycodedialog.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/phoneinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "models/countrytable.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace cvd::gui {

namespace {

constexpr int FlagSizeIndex = 2;

} // namespace

StartupPhonePage::StartupPhonePage(QWidget* parent)
    : StartupPage(parent, NoLogo | NoDoneButton, px(280))
    , m_country(new FlatButton(this, tr("Select Country"), guiStyle().color(ColorSlot::ButtonText), px(30),
                               px(10), guiStyle().font(FontSlot::Bold)))
    , m_phone(
          new PhoneInput(this, guiStyle().font(FontSlot::StartupText), guiStyle().font(FontSlot::InputTitle)))
    , m_next(new FlatButton(this, tr("Next"), guiStyle().color(ColorSlot::ButtonAccent), px(30), px(12),
                            guiStyle().font(FontSlot::Bold)))
    , m_email(new TextButton(this, tr("LOGIN BY EMAIL"), 0, guiStyle().color(ColorSlot::ButtonAccent),
                             guiStyle().color(ColorSlot::InfoLabel), guiStyle().font(FontSlot::Bold)))
{
    setSubtitle(tr("Please enter your phone"));
    m_country->setTextColor(guiStyle().color(ColorSlot::BlackText));
    connect(m_country, &FlatButton::clicked, this, &StartupPhonePage::onButtonSelectCountryClicked);
    connect(m_phone, &PhoneInput::codeChanged, this, &StartupPhonePage::onCountryCodeChanged);
    connect(m_phone, &PhoneInput::changed, this, [this] { m_next->setActive(isPhoneValid()); });
    connect(m_phone, &PhoneInput::accept, this, &StartupPhonePage::submit);
    connect(m_phone, &PhoneInput::incomplete, this, &StartupPhonePage::showInvalidPhone);
    m_next->installEventFilter(this);
    connect(m_next, &FlatButton::clicked, this, &StartupPhonePage::submit);
    connect(m_email, &TextButton::clicked, this, [this] {
        if (StartupScreen* screen = startupScreen()) {
            screen->moveToPage(StartupScreen::EmailPage);
        }
    });
    onCountryCodeChanged(QString());
    setFocusProxy(m_phone);
}

bool StartupPhonePage::isPhoneValid() const
{
    return !m_phone->codeInput()->text().isEmpty() && m_phone->numberInput()->text().size() > 5;
}

void StartupPhonePage::showInvalidPhone()
{
    showMessage(tr("Invalid phone number"));
}

bool StartupPhonePage::eventFilter(QObject* watched, QEvent* event)
{
    // "Next" stays inactive while the number is invalid; pressing it then says why.
    if (watched == m_next && !m_next->isActive() && m_next->isEnabled()) {
        const bool released = event->type() == QEvent::MouseButtonRelease &&
                              static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                              m_next->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (released || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            showInvalidPhone();
            return true;
        }
    }
    return StartupPage::eventFilter(watched, event);
}

void StartupPhonePage::prepare()
{
    m_phone->setEnabled(true);
    m_phone->setPhone(config::lastLoginPhone());
    // The number kept from the last sign-in: what is typed replaces it.
    m_phone->selectAll();
    m_next->setActive(isPhoneValid());
    relayout();
}

bool StartupPhonePage::canProceed()
{
    const QString phone = m_phone->phone();
    StartupScreen* screen = startupScreen();
    if (phone != config::lastLoginPhone()) {
        config::setLastLoginPhone(phone);
        if (screen != nullptr) {
            screen->setSentCode(SentCodeInfo());
        }
    }
    if (screen != nullptr) {
        screen->setPhone(phone);
    }
    return true;
}

void StartupPhonePage::proceed()
{
    StartupScreen* screen = startupScreen();
    if (screen == nullptr) {
        return;
    }
    if (!screen->sentCode().hasNoCodeHash()) {
        screen->moveToPage(StartupScreen::CodePage);
        return;
    }
    send(tl::Ptr<tl::auth::TLPCheckPhone>::create(base::phoneWithPlus(screen->phone())),
         rpc::RpcCallbackEx<tl::auth::TLCheckedPhone>::create(
             [this](const tl::auth::TLCheckedPhone& checked) {
                 if (StartupScreen* target = startupScreen()) {
                     target->setDeliveryType(checked.phoneRegistered ? ServiceMessage : Sms);
                     target->moveToPage(StartupScreen::CaptchaPage);
                 }
             },
             [](const Error& error) {
                 logFailure("TLPCheckPhone", error.toString());
                 if (error.toString() == QLatin1String("Error::BadRequestPhoneNumberInvalid")) {
                     showMessage(tr("You have entered an invalid phone number. Please try again."));
                 }
             }),
         {5000, 3}, 0, nullptr);
}

void StartupPhonePage::back()
{
    if (StartupScreen* screen = startupScreen()) {
        screen->moveToPage(StartupScreen::QrCodePage);
    }
}

void StartupPhonePage::onButtonSelectCountryClicked()
{
    auto* dialog = new CountryCodeDialog();
    connect(dialog, &CountryCodeDialog::countryCodeSelected, this, &StartupPhonePage::onCountryCodeSelected);
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
}

void StartupPhonePage::onCountryCodeSelected(const QString& code)
{
    const bool blocked = m_phone->blockSignals(true);
    m_phone->setCountryCode(code);
    m_phone->blockSignals(blocked);
    onCountryCodeChanged(code);
}

void StartupPhonePage::onCountryCodeChanged(const QString& code)
{
    const CountryRow* country = findCountryByCallingCode(code);
    if (country == nullptr) {
        m_country->setIcon(*guiStyle().icon(IconSlot::Location));
        m_country->setText(tr("Select Country"));
    } else {
        const EmojiPtr flag = flagEmoji(QString::fromUtf8(country->code));
        m_country->setIcon(flag != nullptr ? emojiPixmap(flag, FlagSizeIndex)
                                           : *guiStyle().icon(IconSlot::Location));
        m_country->setText(QString::fromUtf8(country->name));
    }
    relayout();
}

int StartupPhonePage::contentHeight() const
{
    return m_country->height() + m_phone->height() + m_next->height() + m_email->height() + px(30) + px(48) +
           px(24);
}

void StartupPhonePage::layoutContent()
{
    const QRect content = contentRect();
    m_country->setSize(content.width(), m_country->height());
    m_country->move(content.left(), content.top());
    m_phone->resize(content.width(), m_phone->height());
    m_phone->move(content.left(), m_country->geometry().bottom() + 1 + px(30));
    m_next->move(content.left() + (content.width() - m_next->width()) / 2,
                 m_phone->geometry().bottom() + 1 + px(48));
    m_email->move(content.left() + (content.width() - m_email->width()) / 2,
                  m_next->geometry().bottom() + 1 + px(24));
}

} // namespace cvd::gui
