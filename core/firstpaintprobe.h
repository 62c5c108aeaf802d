#pragma once

#include <QList>
#include <QObject>

class QCoreApplication;

namespace cvd {

// The moments of the start-up figures of tools/startup-figures. With CVD_FIRST_PAINT_PROBE set, the
// first paint of the program's first window is one line "first-paint <ns>" on standard error, the
// time on the monotonic clock. The variable may name widget classes, separated by commas (for
// example "cvd::gui::StartupScreen"): the first paint of a widget of each is one line
// "painted <class> <ns>". The probe is gone once every moment is told.
class FirstPaintProbe : public QObject
{
public:
    static void installIfAsked(QCoreApplication* app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintProbe(QList<QByteArray> classes, QObject* parent);

    void finishIfDone();

    QList<QByteArray> m_classes;
    bool m_windowPainted = false;
};

} // namespace cvd
