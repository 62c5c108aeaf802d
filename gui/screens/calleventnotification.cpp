#include "gui/screens/calleventnotification.h"

#include "base/objects/calleruser.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>
#include <QPainterPath>

namespace cvd::gui {

CallEventNotification::CallEventNotification(QWidget* parent, const QSize& size)
    : CVWidget(parent)
    , m_fade(0.0f, easeLinear, [this] { onFadeStep(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(size);
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShownMs);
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
    m_fadingOut = false;
    m_fade.animate(0.0f, 1.0f, FadeInMs);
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
    if (m_fadingOut && m_fade.isFinished()) {
        m_fadingOut = false;
        emit fadedOut();
    }
}

void CallEventNotification::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(double(m_opacity) * double(m_fade.value()));
    QPainterPath shape;
    shape.addRoundedRect(rect(), px(8), px(8));
    p.fillPath(shape, QColor(0, 0, 0, 180));
    const int side = height() - 2 * px(12);
    const QRect avatar(px(12), px(12), side, side);
    if (m_participant != nullptr && m_participant->callerUser() != nullptr) {
        const NameLineStatus status{m_text, StyleFont(px(12), 0, 0), StyleColor(200, 200, 200), nullptr};
        paintCallerNameLine(p, *m_participant->callerUser(),
                            rect().adjusted(px(12), px(12), -px(44), -px(12)), StyleFont(px(14), 0, 1),
                            StyleColor(Qt::white), status, NameLineAvatar | NameLineTwoLines);
    }
    if (m_icon != nullptr && !m_icon->isNull()) {
        p.drawPixmap(width() - px(12) - m_icon->width(), (height() - m_icon->height()) / 2, m_icon->pixmap());
    }
}

} // namespace cvd::gui
