#pragma once

#include "base/calls/callwatcher.h"
#include "base/calls/phonedevice.h"

#include <QList>
#include <QObject>

class QTimer;

namespace cvd::calls {

class DeviceCatalog;

// Follows the audio and video devices while a call is active: a first microphone or speaker is
// taken at once, further ones are offered to the user, and a call whose speaker or microphone
// disappears moves to the first one left. Created once the calls module has started; GUI thread.
class PhoneDevicesManager : public QObject, public CallWatcher
{
    Q_OBJECT

public:
    static constexpr int RefreshIntervalMs = 1000;

    // Lists the devices now.
    explicit PhoneDevicesManager(QObject* parent = nullptr);
    // Starts from the catalog's devices, or from its first listing when that is still to come, so
    // the program's start never waits on the calls library.
    explicit PhoneDevicesManager(const DeviceCatalog& catalog, QObject* parent = nullptr);

    void onCallStateChanged(CallStates state) override;

    const QList<PhoneDevice>& videoDevices() const { return m_videoDevices; }
    const QList<PhoneDevice>& audioInputs() const { return m_audioInputs; }
    const QList<PhoneDevice>& audioOutputs() const { return m_audioOutputs; }
    bool isRefreshing() const;

signals:
    // Devices of one kind (2 microphones, 3 speakers) plugged in during the call; the user
    // interface asks whether to use one ("New %0 detected").
    void newDevicesOffered(qint32 kind, const QList<PhoneDevice>& devices);

public slots:
    // One pass over the devices; the timer runs it every RefreshIntervalMs.
    void refresh();

private:
    QList<PhoneDevice> m_videoDevices;
    QList<PhoneDevice> m_audioInputs;
    QList<PhoneDevice> m_audioOutputs;
    void takeCatalog(const DeviceCatalog& catalog);

    QTimer* m_refreshTimer;
    // The lists hold a listing: the catalog's, or a pass of refresh.
    bool m_listed = false;
};

} // namespace cvd::calls
