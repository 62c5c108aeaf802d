/*
 * Reports when widgets are first painted, through an event filter on the application object.
 * installIfAsked parses the environment variable and installs the probe, eventFilter prints each
 * moment and strikes it off, and finishIfDone takes the probe away when none is left.
 */
#include "core/firstpaintprobe.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <ctime>

namespace cvd {

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

FirstPaintProbe::FirstPaintProbe(QList<QByteArray> classes, QObject* parent)
    : QObject(parent)
    , m_classes(std::move(classes))
{}

void FirstPaintProbe::installIfAsked(QCoreApplication* app)
{
    if (!qEnvironmentVariableIsSet("CVD_FIRST_PAINT_PROBE")) {
        return;
    }
    QList<QByteArray> classes;
    for (const QByteArray& name : qgetenv("CVD_FIRST_PAINT_PROBE").split(',')) {
        // "1" asks for the window alone.
        if (!name.isEmpty() && name != "1") {
            classes.append(name);
        }
    }
    app->installEventFilter(new FirstPaintProbe(std::move(classes), app));
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
        return false;
    }
    // A widget without a parent is a window. The filter runs ahead of the widget, so the time
    // marks the start of its paint.
    if (!m_windowPainted && watched->parent() == nullptr) {
        m_windowPainted = true;
        std::fprintf(stderr, "first-paint %lld\n", monotonicNs());
    }
    for (qsizetype i = 0; i < m_classes.size(); ++i) {
        // inherits also accepts subclasses. One paint settles at most one name, and the break
        // leaves the loop once the list has changed.
        if (watched->inherits(m_classes[i].constData())) {
            std::fprintf(stderr, "painted %s %lld\n", m_classes[i].constData(), monotonicNs());
            m_classes.removeAt(i);
            break;
        }
    }
    std::fflush(stderr);
    finishIfDone();
    return false;
}

void FirstPaintProbe::finishIfDone()
{
    if (m_windowPainted && m_classes.isEmpty()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Deferred, since this runs inside the probe's own eventFilter.
        deleteLater();
    }
}

} // namespace cvd
