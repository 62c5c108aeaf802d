#pragma once

#include <QObject>
#include <QPointer>

namespace cvd::gui {

class GRecaptchaWidget;

// What the captcha page's script reaches through the web channel: the widget's five slots and
// nothing else, so that the channel publishes no widget properties.
class RecaptchaChannel : public QObject
{
    Q_OBJECT

public:
    explicit RecaptchaChannel(GRecaptchaWidget* widget);

public slots:
    void onGrLoaded();
    void onGrFinish(const QString& token);
    void onGrError();
    void onGrExpired();
    void onGrOutsideClick();

private:
    QPointer<GRecaptchaWidget> m_widget;
};

} // namespace cvd::gui
