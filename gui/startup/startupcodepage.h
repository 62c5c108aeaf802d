#pragma once

#include "gui/startup/startuppage.h"
#include "rpc/rpcsender.h"

#include <QTimer>

#include <functional>

namespace cvd::gui {

class Label;
class LineInput;
class TextButton;

// The one-time code: sent as soon as it has its full length, with the delivery shown, a countdown
// until another code may be asked for, and the pending code cancelled on the server after the
// sign-in and when the user goes back.
class StartupCodePage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    explicit StartupCodePage(QWidget* parent);

    void prepare() override;

    LineInput* codeInput() const { return m_code; }
    Label* deliveryLabel() const { return m_delivery; }
    TextButton* resendButton() const { return m_resend; }
    QTimer* resendTimer() { return &m_resendTimer; }
    qint64 resendDeadline() const { return m_resendDeadline; }
    // Local seconds since the epoch; the process clock unless a test gives its own.
    void setNow(std::function<qint64()> now) { m_now = std::move(now); }

public slots:
    void onTimerResendTimeout();
    void onInputCodeTextChanged(const QString& text);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override;
    void proceed() override {}

private:
    void updateResendButton();
    void openResendDialog();
    void cancelCodeDelivery(std::function<void()> continuation);
    void afterSignIn();

    QTimer m_resendTimer;
    qint64 m_resendDeadline = 0;
    LineInput* m_code;
    Label* m_delivery;
    TextButton* m_resend;
    std::function<qint64()> m_now;
};

} // namespace cvd::gui
