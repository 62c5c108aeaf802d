#include "gui/startup/recaptchachannel.h"

#include "gui/startup/grecaptchawidget.h"

namespace cvd::gui {

RecaptchaChannel::RecaptchaChannel(GRecaptchaWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{}

void RecaptchaChannel::onGrLoaded()
{
    if (m_widget) {
        m_widget->onGrLoaded();
    }
}

void RecaptchaChannel::onGrFinish(const QString& token)
{
    if (m_widget) {
        m_widget->onGrFinish(token);
    }
}

void RecaptchaChannel::onGrError()
{
    if (m_widget) {
        m_widget->onGrError();
    }
}

void RecaptchaChannel::onGrExpired()
{
    if (m_widget) {
        m_widget->onGrExpired();
    }
}

void RecaptchaChannel::onGrOutsideClick()
{
    if (m_widget) {
        m_widget->onGrOutsideClick();
    }
}

} // namespace cvd::gui
