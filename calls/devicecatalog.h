#pragma once

#include "base/calls/phonedevice.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>

namespace cvd::calls {

// The media devices as last listed, kept off the GUI thread. Nothing is listed before the calls
// library is open (a call, a screen listing devices): from its start on, a worker of the
// catalog's own lists the devices, then again each time the library's device monitor tells of a
// device added, removed or changed (for the library's test sources, each time their file
// changes). Nothing polls. So a question whether a camera is there never waits on the library
// once the first listing has come. GUI thread.
class DeviceCatalog : public QObject
{
    Q_OBJECT

public:
    explicit DeviceCatalog(QObject* parent = nullptr);
    // Stops the worker; a listing under way finishes first.
    ~DeviceCatalog() override;

    // Starts the worker when the calls library starts, at once when it is open already.
    void follow();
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

// Whether a camera is there, asked without opening the calls library: the library's test
// sources when it runs on them, else the system's V4L2 capture devices.
bool hasCameraWithoutLibrary();

} // namespace cvd::calls
