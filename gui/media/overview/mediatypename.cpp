#include "gui/media/overview/mediatypename.h"

#include <QCoreApplication>

namespace cvd::gui {

QString mediaTypeName(int type)
{
    switch (type) {
    case 0:
        return QCoreApplication::translate("QApplication", "Photos");
    case 1:
        return QCoreApplication::translate("QApplication", "Files");
    case 2:
        return QCoreApplication::translate("QApplication", "Meetings minutes");
    case 3:
        return QCoreApplication::translate("QApplication", "Meeting presentation");
    case 4:
        return QCoreApplication::translate("QApplication", "Report");
    case 5:
        return QCoreApplication::translate("QApplication", "KPI");
    case 6:
        return QCoreApplication::translate("QApplication", "Voice messages");
    case 7:
        return QCoreApplication::translate("QApplication", "Web links");
    case 8:
        return QCoreApplication::translate("QApplication", "Contacts");
    case 9:
        return QCoreApplication::translate("QApplication", "Giphy GIFs");
    case 10:
        return QCoreApplication::translate("QApplication", "Geo points");
    default:
        return QCoreApplication::translate("QApplication", "Unknown media");
    }
}

} // namespace cvd::gui
