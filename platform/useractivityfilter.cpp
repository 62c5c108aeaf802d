#include "platform/useractivityfilter.h"

#include "platform/platforminit.h"

#include <QEvent>

namespace cvd::platform {

UserActivityFilter::UserActivityFilter(QObject* parent, std::function<void()> onActivity)
    : QObject(parent)
    , m_onActivity(onActivity ? std::move(onActivity) : std::function<void()>(markUserActivity))
{}

bool UserActivityFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        m_onActivity();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cvd::platform
