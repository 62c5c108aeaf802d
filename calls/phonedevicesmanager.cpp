/*
 * Keeps the last known device lists and compares them with a fresh listing on every pass of
 * refresh. The lists are first filled by a constructor, by the catalog or by a first pass during a
 * call, and m_listed tells whether that has happened. Call states start and stop the timer that
 * drives the passes. A pass changes the configuration or offers devices first and replaces the
 * stored lists last, so a change is seen by one pass only.
 */
#include "calls/phonedevicesmanager.h"

#include "calls/callsmodule.h"
#include "calls/devicecatalog.h"
#include "core/globalconfig.h"

#include <QTimer>

namespace cvd::calls {

namespace {

// The devices of the first list that the second does not hold, in the first list's order.
QList<PhoneDevice> missingFrom(const QList<PhoneDevice>& devices, const QList<PhoneDevice>& other)
{
    QList<PhoneDevice> result;
    for (const PhoneDevice& device : devices) {
        if (!other.contains(device)) {
            result.append(device);
        }
    }
    return result;
}

using Setter = void (config::CallsConfig::*)(const QString&);
using Getter = QString (config::CallsConfig::*)() const;

// Works on the caller's copy by reference, so a second change in the same pass builds on the
// first. The configuration is published before apply runs.
void store(config::CallsConfig& copy, Setter set, const QString& id, void (*apply)())
{
    (copy.*set)(id);
    config::setCallsConfig(copy);
    apply();
}

} // namespace

PhoneDevicesManager::PhoneDevicesManager(QObject* parent)
    : QObject(parent)
    , m_videoDevices(videoCaptureDevices())
    , m_audioInputs(audioInputDevices())
    , m_audioOutputs(audioPlaybackDevices())
    , m_refreshTimer(new QTimer(this))
    , m_listed(true)
{
    m_refreshTimer->setInterval(RefreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &PhoneDevicesManager::refresh);
}

PhoneDevicesManager::PhoneDevicesManager(const DeviceCatalog& catalog, QObject* parent)
    : QObject(parent)
    , m_refreshTimer(new QTimer(this))
{
    m_refreshTimer->setInterval(RefreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &PhoneDevicesManager::refresh);
    if (catalog.isListed()) {
        takeCatalog(catalog);
    } else {
        connect(&catalog, &DeviceCatalog::changed, this, [this, &catalog] { takeCatalog(catalog); });
    }
}

void PhoneDevicesManager::takeCatalog(const DeviceCatalog& catalog)
{
    // One listing is enough; later changes are left to refresh. On the direct path from the
    // constructor there is no connection yet and this does nothing.
    disconnect(&catalog, nullptr, this, nullptr);
    // A pass of refresh during a call may have filled the lists first, and an older catalog must
    // not replace them.
    if (m_listed) {
        return;
    }
    m_videoDevices = catalog.devices(PhoneDevice::VideoCapture);
    m_audioInputs = catalog.devices(PhoneDevice::AudioInput);
    m_audioOutputs = catalog.devices(PhoneDevice::AudioPlayback);
    m_listed = true;
}

bool PhoneDevicesManager::isRefreshing() const
{
    return m_refreshTimer->isActive();
}

void PhoneDevicesManager::onCallStateChanged(CallStates state)
{
    switch (state) {
    case CallStates::INACTIVE:
    case CallStates::ERROR:
    case CallStates::DISCONNECTING:
        m_refreshTimer->stop();
        break;
    case CallStates::ACTIVE:
        // The first pass runs at once, as the timer's first tick comes only after a full interval.
        refresh();
        m_refreshTimer->start();
        break;
    default:
        break;
    }
}

void PhoneDevicesManager::refresh()
{
    const QList<PhoneDevice> videos = videoCaptureDevices();
    const QList<PhoneDevice> inputs = audioInputDevices();
    const QList<PhoneDevice> outputs = audioPlaybackDevices();
    if (!m_listed) {
        // What there was before the call is not known: this pass is where the call starts from.
        m_videoDevices = videos;
        m_audioInputs = inputs;
        m_audioOutputs = outputs;
        m_listed = true;
        return;
    }
    config::CallsConfig copy = config::callsConfig();

    struct Kind
    {
        qint32 kind;
        const QList<PhoneDevice>& before;
        const QList<PhoneDevice>& now;
        Setter set;
        Getter get;
        void (*apply)();
    };
    // Video has no entry, so its list is kept up to date but cameras are neither offered nor
    // switched here.
    const Kind kinds[] = {
        {PhoneDevice::AudioInput, m_audioInputs, inputs, &config::CallsConfig::setAudioInputDevice,
         &config::CallsConfig::audioInputDevice, &applyAudioInputDevice},
        {PhoneDevice::AudioPlayback, m_audioOutputs, outputs, &config::CallsConfig::setAudioPlaybackDevice,
         &config::CallsConfig::audioPlaybackDevice, &applyAudioPlaybackDevice},
    };
    for (const Kind& kind : kinds) {
        // With no microphone before and one now, that one is taken without asking. From A to A and
        // B, B is offered; from none to two at once, both are offered.
        if (kind.before.isEmpty() && kind.now.size() == 1) {
            store(copy, kind.set, kind.now.first().id, kind.apply);
        } else if (const QList<PhoneDevice> added = missingFrom(kind.now, kind.before); !added.isEmpty()) {
            emit newDevicesOffered(kind.kind, added);
        }
    }
    // Playback first, then the input, each moved off a device that is gone.
    for (const Kind* kind : {&kinds[1], &kinds[0]}) {
        // With no device left there is nothing to move to, and the configured id stays as it is.
        if (kind->now.isEmpty()) {
            continue;
        }
        for (const PhoneDevice& removed : missingFrom(kind->before, kind->now)) {
            // Only the loss of the configured device matters. If A is configured and the list goes
            // from A and B to B, B is stored; if B goes instead, nothing changes. The getter reads
            // the copy, so a device taken earlier in this pass counts.
            if (removed.id == (copy.*kind->get)()) {
                store(copy, kind->set, kind->now.first().id, kind->apply);
                break;
            }
        }
    }
    // The table above refers to the member lists as the state before, so they may be replaced only
    // after both loops.
    m_videoDevices = videos;
    m_audioInputs = inputs;
    m_audioOutputs = outputs;
    m_listed = true;
}

} // namespace cvd::calls
