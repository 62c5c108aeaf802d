#pragma once

#include <QObject>

namespace cvd::net {

class HttpLoadManager;

// Starts the queued loads of its manager, on the thread that made it (the GUI thread). A child of
// the manager: a worker the manager ended goes with it also when no event loop runs after that.
class HttpLoadWorker : public QObject
{
    Q_OBJECT

public:
    explicit HttpLoadWorker(HttpLoadManager* manager);

    void requestStop() { m_stopRequested = true; }

public slots:
    void processTasks();

private:
    HttpLoadManager* m_manager;
    bool m_stopRequested = false;
};

} // namespace cvd::net
