/*
 * Draws one notice and runs its life with a single-shot timer and one fade value. show starts the
 * fade-in and the timer together, the timer starts the fade-out, and the end of that emits
 * fadedOut; hiding or deleting the widget is left to the listener.
 */
#include "gui/screens/calleventnotification.h"

#include "base/objects/calleruser.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

CallEventNotification::CallEventNotification(QWidget* parent, const QSize& size)
    : CVWidget(parent)
    , m_fade(0.0f, easeLinear, [this] { onFadeStep(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(size);
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShownMs);
    // The timer runs from show, so the 250 ms fade-in is part of the 2500 ms; the notice is gone
    // after about 2700 ms.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_fadingOut = true;
        m_fade.animate(m_fade.value(), 0.0f, FadeOutMs);
    });
    hide();
}

void CallEventNotification::show(const QSharedPointer<base::ConferenceCallParticipant>& participant,
                                 const QString& text, const StylePixmap* icon)
{
    m_participant = participant;
    base::CallerUser* caller = participant->callerUser();
    m_name = caller != nullptr ? caller->displayName() : QString();
    m_text = text;
    m_icon = icon;
    setAccessibleName(m_name + QLatin1Char(' ') + text);
    // Cleared before the new fade, or a notice shown again while fading out would report fadedOut
    // at the end of its fade-in.
    m_fadingOut = false;
    m_fade.animate(0.0f, 1.0f, FadeInMs);
    // Qualified because the show of this class hides the inherited one.
    CVWidget::show();
    raise();
    m_timer.start();
}

void CallEventNotification::setOpacity(float opacity)
{
    m_opacity = opacity;
    update();
}

void CallEventNotification::onFadeStep()
{
    update();
    // The fade-in finishes too, so the flag tells the two ends apart. It is cleared before the
    // signal, which keeps it to one per fade-out.
    if (m_fadingOut && m_fade.isFinished()) {
        m_fadingOut = false;
        emit fadedOut();
    }
}

// The background at half the text's opacity; nothing at all without a caller to name.
void CallEventNotification::paintEvent(QPaintEvent*)
{
    if (m_participant == nullptr || m_participant->callerUser() == nullptr) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // With a stack opacity of 0.8 and the fade half done, the text is drawn at 0.4 and the
    // background at 0.2.
    const double shown = double(m_opacity) * double(m_fade.value());
    p.setOpacity(shown * 0.5);
    p.setBrush(guiStyle().color(ColorSlot::CallSidePanel).color());
    p.drawRoundedRect(rect(), px(5), px(5));
    p.setOpacity(shown);
    const NameLineStatus status{m_text, StyleFont(px(13), 0, 1), StyleColor(Qt::white), m_icon};
    paintCallerNameLine(p, *m_participant->callerUser(), rect().adjusted(px(8), px(8), -px(8), -px(8)),
                        StyleFont(px(14), 0, 1), StyleColor(Qt::white), status,
                        NameLineAvatar | NameLineTwoLines);
}

} // namespace cvd::gui
