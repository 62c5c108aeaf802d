#include "core/firstpaintprobe.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <ctime>

namespace cvd {

void FirstPaintProbe::installIfAsked(QCoreApplication* app)
{
    if (qEnvironmentVariableIsSet("CVD_FIRST_PAINT_PROBE"))
        app->installEventFilter(new FirstPaintProbe(app));
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && watched->parent() == nullptr) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "first-paint %lld\n", qint64(now.tv_sec) * 1000000000 + now.tv_nsec);
        std::fflush(stderr);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }
    return false;
}

} // namespace cvd
