#pragma once

#include "gui/screens/abstractscreen.h"
#include "gui/startup/sentcodeinfo.h"

#include <array>

namespace cvd::gui {

class StartupPage;

// The sign-in screen: it builds its pages when first needed, slides between them and keeps what
// several pages share while the user signs in (the phone number, the code the server sent, the
// delivery type to ask for next, the community picked). The pages send the requests.
class StartupScreen : public AbstractScreen
{
    Q_OBJECT

public:
    enum Page
    {
        OAuthPage = 0,
        QrCodePage = 1,
        PhonePage = 2,
        CaptchaPage = 3,
        CodePage = 4,
        EmailPage = 5,
        PasswordPage = 6,
        OrganizationPage = 7,
        OrganizationSignupPage = 8,
        PageCount = 9,
    };

    explicit StartupScreen(QWidget* parent);

    static int startPageId();
    // A key with a non-zero id whose authorization has not run out.
    static bool isAuthorized();

    void prepareToShow() override;
    void prepareAhead() override;
    void onHidden() override;
    bool isStartupScreen() const override { return true; }

    bool createPage(int id);
    StartupPage* page(int id);
    int currentPageId() const { return m_current; }
    StartupPage* currentPage() const { return m_pages[size_t(m_current)]; }

    const QString& phone() const { return m_phone; }
    void setPhone(const QString& phone) { m_phone = phone; }
    const SentCodeInfo& sentCode() const { return m_sentCode; }
    void setSentCode(const SentCodeInfo& info) { m_sentCode = info; }
    void setEnteredCode(const QString& code) { m_sentCode.code = code; }
    int deliveryType() const { return m_deliveryType; }
    void setDeliveryType(int type) { m_deliveryType = type; }
    qint32 selectedOrganizationId() const { return m_selectedOrganizationId; }
    void setSelectedOrganizationId(qint32 id) { m_selectedOrganizationId = id; }
    const QString& selectedOrganizationName() const { return m_selectedOrganizationName; }
    void setSelectedOrganizationName(const QString& name) { m_selectedOrganizationName = name; }

public slots:
    void toBegin();
    void back();
    void moveToPage(int page, bool isBack);
    void moveToPage(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    StartupPage* makePage(int id);
    // Deletes a disposable page, hides any other.
    void leavePage(int id);

    std::array<StartupPage*, PageCount> m_pages{};
    int m_current = 0;
    QString m_phone;
    SentCodeInfo m_sentCode;
    int m_deliveryType = Sms;
    qint32 m_selectedOrganizationId = 0;
    QString m_selectedOrganizationName;
};

} // namespace cvd::gui
