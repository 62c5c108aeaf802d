#pragma once

#include "calls/phonedevice.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>

namespace cvd::calls {

// The media devices as last listed, kept off the GUI thread: a worker of its own opens the calls
// library and lists the devices at start, then again every RefreshMs, so a question whether a
// camera is there never waits on the library once the first listing has come. GUI thread.
class DeviceCatalog : public QObject
{
    Q_OBJECT

public:
    static constexpr int RefreshMs = 2000;

    explicit DeviceCatalog(QObject* parent = nullptr);
    // Stops the worker; a listing under way finishes first.
    ~DeviceCatalog() override;

    void start();
    // A first listing has come.
    bool isListed() const { return m_listed; }
    // The last listing's answer; false before the first. Any thread.
    bool hasCamera() const { return m_camera.load(); }
    // The last listing of the kind (PhoneDevice::Kind), in the library's order.
    QList<PhoneDevice> devices(qint32 kind) const;

signals:
    // The first listing came, or a later one differs from the one before.
    void changed();

private:
    void take(const QList<PhoneDevice>& videos, const QList<PhoneDevice>& inputs,
              const QList<PhoneDevice>& outputs);

    QThread m_thread;
    QList<PhoneDevice> m_lists[3];
    bool m_listed = false;
    std::atomic<bool> m_camera{false};
};

} // namespace cvd::calls
