#include "gui/media/overview/mediatypename.h"

#include <QCoreApplication>

namespace cvd::gui {

QString mediaTypeName(base::SharedMediaType type)
{
    switch (type) {
    case base::SharedMediaType::Photos:
        return QCoreApplication::translate("QApplication", "Photos");
    case base::SharedMediaType::Files:
        return QCoreApplication::translate("QApplication", "Files");
    case base::SharedMediaType::MeetingMinutes:
        return QCoreApplication::translate("QApplication", "Meetings minutes");
    case base::SharedMediaType::MeetingPresentation:
        return QCoreApplication::translate("QApplication", "Meeting presentation");
    case base::SharedMediaType::Report:
        return QCoreApplication::translate("QApplication", "Report");
    case base::SharedMediaType::Kpi:
        return QCoreApplication::translate("QApplication", "KPI");
    case base::SharedMediaType::VoiceMessages:
        return QCoreApplication::translate("QApplication", "Voice messages");
    case base::SharedMediaType::WebLinks:
        return QCoreApplication::translate("QApplication", "Web links");
    case base::SharedMediaType::Contacts:
        return QCoreApplication::translate("QApplication", "Contacts");
    case base::SharedMediaType::Gifs:
        return QCoreApplication::translate("QApplication", "Giphy GIFs");
    case base::SharedMediaType::GeoPoints:
        return QCoreApplication::translate("QApplication", "Geo points");
    default:
        return QCoreApplication::translate("QApplication", "Unknown media");
    }
}

} // namespace cvd::gui
