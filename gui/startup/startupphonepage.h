#pragma once

#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

namespace cvd::gui {

class FlatButton;
class PhoneInput;
class TextButton;

// The phone number, its country named and flagged from the calling code, and the check whether
// the server knows the number; a number with a pending code goes straight to the code.
class StartupPhonePage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    explicit StartupPhonePage(QWidget* parent);

    void prepare() override;

    PhoneInput* phoneInput() const { return m_phone; }
    FlatButton* countryButton() const { return m_country; }
    FlatButton* nextButton() const { return m_next; }
    TextButton* emailButton() const { return m_email; }

public slots:
    void onButtonSelectCountryClicked();
    void onCountryCodeChanged(const QString& code);
    void onCountryCodeSelected(const QString& code);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override;
    void proceed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isPhoneValid() const;
    void showInvalidPhone();

    FlatButton* m_country;
    PhoneInput* m_phone;
    FlatButton* m_next;
    TextButton* m_email;
};

} // namespace cvd::gui
