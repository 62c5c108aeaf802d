#pragma once

#include "gui/startup/startuppage.h"
#include "gui/widgets/animatedvalue.h"
#include "rpc/rpcsender.h"

#include <QPixmap>
#include <QTimer>

namespace cvd::gui {

class Label;
class TextButton;

// The first sign-in page: a QR code of a one-time code and the key's id, which a phone signed in
// to the service approves, polled every few seconds; a link leads to the phone number instead.
// A failed code request says so and offers another. Left, the page polls no more.
class StartupQrCodeAuthPage : public StartupPage, public rpc::RpcSender
{
    Q_OBJECT

public:
    explicit StartupQrCodeAuthPage(QWidget* parent);

    void prepare() override;
    // Stops the timers and drops the requests out: a late answer changes nothing.
    void leave() override;

    const QString& signInCode() const { return m_code; }
    const QPixmap& qrImage() const { return m_qr; }
    QTimer* revealTimer() { return &m_revealTimer; }
    QTimer* pollTimer() { return &m_pollTimer; }
    bool isSpinning() const { return !m_spinner.isFinished(); }
    TextButton* phoneLink() const { return m_phoneLink; }
    TextButton* retryButton() const { return m_retry; }
    QRect qrRect() const;

    // The approval link the code carries.
    static QString payload(qint64 authKeyId, const QString& code);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override {}
    bool canProceed() override { return true; }
    void proceed() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void requestCode();
    void reveal();
    void poll();
    // The screen shows this page: answers for a page that was left are ignored.
    bool isCurrent() const;

    int m_qrSize;
    QString m_code;
    QPixmap m_qr;
    QTimer m_revealTimer;
    QTimer m_pollTimer;
    AnimatedValue<float> m_spinner;
    Label* m_title;
    Label* m_instructions;
    TextButton* m_phoneLink;
    TextButton* m_retry;
};

} // namespace cvd::gui
