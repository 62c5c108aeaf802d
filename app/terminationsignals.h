#pragma once

#include <QObject>

class QSocketNotifier;

namespace cvd {

// Turns SIGTERM and SIGINT into a normal quit of the event loop, so a stop by the session or the
// terminal saves and cleans up as a quit by the user does. One instance per process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void onSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace cvd
