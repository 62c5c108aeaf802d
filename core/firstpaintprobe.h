#pragma once

#include <QObject>

class QCoreApplication;

namespace cvd {

// The moment a program's first window starts its first paint, for the start-up figures of
// tools/startup-figures: with CVD_FIRST_PAINT_PROBE set, one line "first-paint <ns>" on standard
// error, the time on the monotonic clock, and the probe is gone.
class FirstPaintProbe : public QObject
{
public:
    static void installIfAsked(QCoreApplication* app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace cvd
