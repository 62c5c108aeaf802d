/*
 * Joins the application to the call library: start-up, device selection, connection options,
 * candidate filtering and logging. initCallsModule installs a hook that selects the configured
 * devices when the library starts and then calls the listener; updateConfig repeats the selection
 * when settings change. The device and connection functions ask the library for its manager on
 * each call and return an empty list, null or false, or do nothing, while there is none.
 */
#include "calls/callsmodule.h"

#include "calls/logcategories.h"
#include "calls/rtclib/libraryloader.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"
#include "core/globalconfig.h"

#include <QCoreApplication>

namespace cvd::calls {

namespace {

constexpr quint8 Normal = 0;
constexpr quint8 Extended = 1;

rtclib::IDeviceManager* devices()
{
    return rtclib::GetDeviceManager();
}

// A null list from the library gives an empty result, the same as a list without devices. Ids and
// names are read as UTF-8, which lets matchingId compare them with the configured id.
QList<PhoneDevice> toPhoneDevices(const rtclib::DeviceList& list, qint32 kind)
{
    QList<PhoneDevice> result;
    if (!list) {
        return result;
    }
    result.reserve(qsizetype(list->size()));
    for (const rtclib::DeviceInfo& device : *list) {
        result.append(
            PhoneDevice{kind, QString::fromStdString(device.id), QString::fromStdString(device.name)});
    }
    return result;
}

// The listed id equal byte for byte to the configured one, or the empty id of the default.
std::string matchingId(const QString& configured, const QList<PhoneDevice>& list)
{
    const QByteArray wanted = configured.toUtf8();
    for (const PhoneDevice& device : list) {
        if (device.id.toUtf8() == wanted) {
            return wanted.toStdString();
        }
    }
    // A configured device that is no longer listed ends here, so the choice falls back to the
    // default instead of failing.
    return {};
}

QString idOrDefault(const std::string& id)
{
    return id.empty() ? QStringLiteral("default") : QString::fromStdString(id);
}

// Audio selections: nothing while no device is listed; a refused one logs an error.
void applyAudioDevice(const QString& configured, const QList<PhoneDevice>& list,
                      bool (rtclib::IDeviceManager::*select)(const std::string&), const char* done,
                      const char* failed)
{
    rtclib::IDeviceManager* manager = devices();
    if (!manager || list.isEmpty()) {
        return;
    }
    const std::string id = matchingId(configured, list);
    // The selector is passed as a member pointer, so that input and playback share the same checks
    // and logging.
    if ((manager->*select)(id)) {
        log(logcat::CallsModule, LogLevel::Info, Extended, done, idOrDefault(id));
    } else {
        log(logcat::CallsModule, LogLevel::Error, Normal, failed, idOrDefault(id));
    }
}

// A static inside the function exists from the first call on, whatever the start-up order. The
// reference lets setLibraryStartedListener write the same object that the start hook reads.
std::function<void()>& startedListener()
{
    static std::function<void()> listener;
    return listener;
}

// Translates the configured choice into the library's numbering, which differs: 0 and 4 both give
// 3, 2 gives 1, 3 gives 2, and 1 gives 0 like an unknown value.
qint32 layering(quint8 choice)
{
    switch (choice) {
    case 0:
    case 4:
        return 3;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// Reads the process arguments, so the application object must exist before this is called.
bool initCallsModule()
{
    return initCallsModule(QCoreApplication::arguments());
}

bool initCallsModule(const QStringList& arguments)
{
    // The argument must match as a whole and is written without leading dashes.
    const bool forceAlsa = arguments.contains(QStringLiteral("calls-force-alsa"));
    // The library opens at its first use; the configured devices are chosen as it starts.
    rtclib::LibraryLoader::setStartedHook([] {
        // The listener is called last, so it finds the devices already selected. It is looked up
        // when the library starts, so one set after initCallsModule but before that start is still
        // called.
        applyVideoCaptureDevice();
        applyAudioInputDevice();
        applyAudioPlaybackDevice();
        if (const std::function<void()>& listener = startedListener()) {
            listener();
        }
    });
    // The hook is installed before this call, so a start of the library from here on cannot miss
    // it. On failure the type registration and the log setting are skipped.
    if (!rtclib::Initialize(&rtcLogBridge, config::callsConfig().h264Enabled(), forceAlsa)) {
        return false;
    }
    // Qt needs the registered type to carry it through queued signals between threads.
    qRegisterMetaType<rtclib::DesktopCaptureSourceId>("cvd::rtclib::DesktopCaptureSourceId");
    rtclib::EnableLog(config::callsConfig().extendedLogsEnabled());
    return true;
}

// Only stores the listener: if the library has started already, that start is not reported
// afterwards. An empty function removes the listener, as the hook tests for it.
void setLibraryStartedListener(std::function<void()> listener)
{
    startedListener() = std::move(listener);
}

// Applies the same devices as the start hook, in the same order, but does not call the listener.
void updateConfig()
{
    rtclib::EnableLog(config::callsConfig().extendedLogsEnabled());
    applyVideoCaptureDevice();
    applyAudioInputDevice();
    applyAudioPlaybackDevice();
}

void applyVideoCaptureDevice()
{
    rtclib::IDeviceManager* manager = devices();
    if (!manager) {
        return;
    }
    const std::string id = matchingId(config::callsConfig().videoCaptureDevice(), videoCaptureDevices());
    // Unlike the audio selections this also runs with no camera listed; the id is then empty and
    // stands for the default.
    manager->selectVideoCaptureDevice(id);
    log(logcat::CallsModule, LogLevel::Info, Extended,
        "calls:updateConfig() set video capture device:", idOrDefault(id));
}

void applyAudioInputDevice()
{
    applyAudioDevice(config::callsConfig().audioInputDevice(), audioInputDevices(),
                     &rtclib::IDeviceManager::selectAudioInputDevice,
                     "calls:updateConfig() set audio input device:",
                     "calls:updateConfig() failed to set audio input device:");
}

void applyAudioPlaybackDevice()
{
    applyAudioDevice(config::callsConfig().audioPlaybackDevice(), audioPlaybackDevices(),
                     &rtclib::IDeviceManager::selectAudioPlaybackDevice,
                     "calls:updateConfig() set audio playback device:",
                     "calls:updateConfig() failed to set audio playback device:");
}

QList<PhoneDevice> videoCaptureDevices()
{
    rtclib::IDeviceManager* manager = devices();
    return manager ? toPhoneDevices(manager->videoCaptureDevices(), PhoneDevice::VideoCapture)
                   : QList<PhoneDevice>();
}

QList<PhoneDevice> audioInputDevices()
{
    rtclib::IDeviceManager* manager = devices();
    return manager ? toPhoneDevices(manager->audioInputDevices(), PhoneDevice::AudioInput)
                   : QList<PhoneDevice>();
}

QList<PhoneDevice> audioPlaybackDevices()
{
    rtclib::IDeviceManager* manager = devices();
    return manager ? toPhoneDevices(manager->audioPlaybackDevices(), PhoneDevice::AudioPlayback)
                   : QList<PhoneDevice>();
}

bool hasVideoCaptureDevice()
{
    rtclib::IDeviceManager* manager = devices();
    return manager && manager->hasVideoCaptureDevice();
}

// Combines the needs of one connection, given in the flags, with the user's settings. A flag can
// switch a configured feature off but does not switch one on.
rtclib::ConnectionOptions connectionOptions(quint32 flags, const config::CallsConfig& config)
{
    const bool multiparty = flags & connection::Multiparty;
    rtclib::ConnectionOptions options;
    const quint8 resolution = config.cameraResolution();
    // Only 1 to 3 are passed on and anything else becomes 0: a setting of 2 stays 2, a setting of
    // 7 gives 0.
    options.cameraResolution = resolution >= 1 && resolution <= 3 ? resolution : 0;
    // Without the LayeredVideo flag the setting is not read. A configured 0 gives 3 with the flag
    // and 0 without it.
    options.videoLayering = (flags & connection::LayeredVideo) ? layering(config.videoLayering()) : 0;
    options.cameraFrameRate = 25;
    options.screenFrameRate = 5;
    options.screencastMouseCursorCapturing =
        config.getFeature(QStringLiteral("screencastMouseCursorCapturing"));
    options.desktopPeerVP9CodecPreference =
        config.getFeature(QStringLiteral("desktopPeerVP9CodecPreference"));
    options.multiparty = multiparty;
    options.continualIceGathering = config.getFeature(QStringLiteral("continualIceGathering"));
    // The flag outweighs the setting, so a connection can go without echo cancellation although
    // the user has it enabled.
    options.echoCancellation =
        !(flags & connection::NoEchoCancellation) && config.getFeature(QStringLiteral("echoCancellation"));
    options.autoGainControl = config.getFeature(QStringLiteral("autoGainControl"));
    options.noiseSuppression = config.getFeature(QStringLiteral("noiseSuppression"));
    options.highpassFilter = config.getFeature(QStringLiteral("highpassFilter"));
    options.audioMirroring = config.getFeature(QStringLiteral("audioMirroring"));
    options.enableEncryptedRtpHeader = config.getFeature(QStringLiteral("enableEncryptedRtpHeader"));
    options.enableGCMCryptoSuitesForSrtp = config.getFeature(QStringLiteral("enableGCMCryptoSuitesForSrtp"));
    options.sdpRemoveExperimentalExtensions =
        config.getFeature(QStringLiteral("sdpRemoveExperimentalExtensions"));
    // Limited to one-to-one calls; in a conference it stays off whatever is configured.
    options.sdpOfferAddRtpHdrextEncrypt =
        !multiparty && config.getFeature(QStringLiteral("sdpOfferAddRtpHdrextEncrypt"));
    return options;
}

// Returns null while the library has no manager, so callers must check. The connection goes back
// through releaseRtcConnection.
rtclib::IRtcConnection* createRtcConnection(rtclib::IRtcConnectionEvents* events, quint32 flags)
{
    rtclib::IRtcManager* manager = rtclib::GetRtcManager();
    if (!manager) {
        return nullptr;
    }
    return manager->createConnection(events, connectionOptions(flags, config::callsConfig()));
}

// Accepts null and does nothing without a manager, so it can follow a failed creation.
void releaseRtcConnection(rtclib::IRtcConnection* connection)
{
    rtclib::IRtcManager* manager = rtclib::GetRtcManager();
    if (manager && connection) {
        manager->releaseConnection(connection);
    }
}

// Returns true to keep a candidate. The fields are foundation, component, transport, priority,
// address, port, the word typ and the type, which makes 8 the smallest size. A line that cannot be
// parsed is logged in redacted form and kept.
bool filterIceCandidate(const QString& candidate)
{
    const QStringList parts = candidate.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 8) {
        log(logcat::CallsModule, LogLevel::Error, Normal,
            QStringLiteral("filterIceCandidate() unknown format: %0").arg(payload::redacted(candidate)));
        return true;
    }
    const config::CallsConfig& config = config::callsConfig();
    const QString& transport = parts.at(2);
    if ((transport == QLatin1String("udp") && !config.udpEnabled()) ||
        (transport == QLatin1String("tcp") && !config.tcpEnabled())) {
        return false;
    }
    const qsizetype typ = parts.indexOf(QStringLiteral("typ"));
    // The word typ as the last field has no value after it, and reading the next part would run
    // past the end of the list.
    if (typ < 0 || typ + 1 >= parts.size()) {
        log(logcat::CallsModule, LogLevel::Error, Normal,
            QStringLiteral("filterIceCandidate() unable to find 'typ' token: %0")
                .arg(payload::redacted(candidate)));
        return true;
    }
    return config.isIceCandidateEnabled(parts.at(typ + 1));
}

// Passed to Initialize as the library's log callback. Levels 0, 1 and 2 have their own mapping;
// any other, such as 3, keeps the starting value Critical.
void rtcLogBridge(qint32 level, const char* text)
{
    LogLevel appLevel = LogLevel::Critical;
    switch (level) {
    case 0:
        appLevel = LogLevel::Info;
        break;
    case 1:
        appLevel = LogLevel::Warn;
        break;
    case 2:
        appLevel = LogLevel::Error;
        break;
    default:
        break;
    }
    // The text is read in the system's local encoding, and trimming removes a line break at its
    // end.
    log(logcat::Rtclib, appLevel, Extended, QString::fromLocal8Bit(text).trimmed());
}

} // namespace cvd::calls
