#include "core/unsecuresettingsstorage.h"

#include "core/applog.h"
#include "core/globalconfig.h"

namespace cvd::config {

namespace {

// Out-of-range stored values are corrected, not refused.
quint8 below(qint8 stored, quint8 limit)
{
    return quint8(stored) < limit ? quint8(stored) : 0;
}

void readStopReason(QDataStream& s)
{
    qint8 reason = 0;
    s >> reason;
    setAppStopReason(below(reason, 5));
}

void writeStopReason(QDataStream& s)
{
    s << qint8(appStopReason());
}

void readAppSettings(QDataStream& s)
{
    bool desktopNotifications = false, playSound = false, geotagging = false, anonymousForwarding = false,
         autoAudioDownload = false, autoPhotoDownload = false;
    qint8 newLineKey = 0, scale = 0;
    qint32 language = 0;
    QByteArray recentEmoji;
    s >> desktopNotifications >> playSound >> geotagging >> newLineKey >> anonymousForwarding >>
        autoAudioDownload >> autoPhotoDownload >> scale >> language >> recentEmoji;
    AppSettings settings;
    settings.setDesktopNotifications(desktopNotifications);
    settings.setPlaySound(playSound);
    settings.setGeotagging(geotagging);
    settings.setNewLineKey(below(newLineKey, 3));
    settings.setAnonymousForwarding(anonymousForwarding);
    settings.setAutoAudioDownload(autoAudioDownload);
    settings.setAutoPhotoDownload(autoPhotoDownload);
    settings.setScale(below(scale, 5));
    settings.setLanguage(language <= 0 || language >= 340 ? AppSettings::DefaultLanguage : quint16(language));
    settings.setRecentEmoji(recentEmoji);
    setAppSettings(settings);
}

void writeAppSettings(QDataStream& s)
{
    const AppSettings& a = appSettings();
    s << a.desktopNotifications() << a.playSound() << a.geotagging() << qint8(a.newLineKey())
      << a.anonymousForwarding() << a.autoAudioDownload() << a.autoPhotoDownload() << qint8(a.scale())
      << qint32(a.language()) << a.recentEmoji();
}

void readGeometry(QDataStream& s)
{
    WindowGeometry g;
    s >> g.x >> g.y >> g.width >> g.height >> g.maximized;
    setMainWindowGeometry(g);
}

void writeGeometry(QDataStream& s)
{
    const WindowGeometry& g = mainWindowGeometry();
    s << g.x << g.y << g.width << g.height << g.maximized;
}

QMap<QString, bool> readSwitches(QDataStream& s)
{
    QMap<QString, bool> map;
    quint32 count = 0;
    s >> count;
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        QString name;
        bool value = false;
        s >> name >> value;
        if (s.status() == QDataStream::Ok) {
            map.insert(name, value);
        }
    }
    return map;
}

void writeSwitches(QDataStream& s, const QMap<QString, bool>& map)
{
    s << quint32(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        s << it.key() << it.value();
    }
}

void readCallsConfig(QDataStream& s)
{
    CallsConfig c;
    QString video, input, playback;
    qint8 resolution = 0;
    bool extendedLogs = false, udp = false, tcp = false, h264 = false, micSound = false;
    qint32 micSeconds = 0;
    s >> video >> input >> playback >> resolution >> extendedLogs;
    c.mergeFeatures(readSwitches(s));
    s >> udp >> tcp;
    c.setIceCandidateTypes(readSwitches(s));
    s >> h264 >> micSeconds >> micSound;
    c.setVideoCaptureDevice(video);
    c.setAudioInputDevice(input);
    c.setAudioPlaybackDevice(playback);
    c.setCameraResolution(below(resolution, 4));
    c.setExtendedLogsEnabled(extendedLogs);
    c.setUdpEnabled(udp);
    c.setTcpEnabled(tcp);
    c.setH264Enabled(h264);
    // The calls settings offer up to 30 s.
    c.setMicProblemNotifySeconds(qBound(0, micSeconds, 30));
    c.setMicProblemSound(micSound);
    if (!c.features().isEmpty() && c.cameraResolution() < 4 && c.videoLayering() < 5) {
        setCallsConfig(c);
    }
}

void writeCallsConfig(QDataStream& s)
{
    const CallsConfig& c = callsConfig();
    s << c.videoCaptureDevice() << c.audioInputDevice() << c.audioPlaybackDevice()
      << qint8(c.cameraResolution()) << c.extendedLogsEnabled();
    writeSwitches(s, c.features());
    s << c.udpEnabled() << c.tcpEnabled();
    writeSwitches(s, c.iceCandidateTypes());
    s << c.h264Enabled() << c.micProblemNotifySeconds() << c.micProblemSound();
}

void readLogThreshold(QDataStream& s)
{
    qint8 threshold = 0;
    s >> threshold;
    AppLog::instance()->setThreshold(below(threshold, 3));
}

void writeLogThreshold(QDataStream& s)
{
    s << qint8(AppLog::instance()->threshold());
}

ServerAddress readAddress(QDataStream& s)
{
    QString host;
    qint32 port = 0;
    qint8 kind = 0;
    s >> host >> port >> kind;
    return ServerAddress(host, port, below(kind, 3));
}

void writeAddress(QDataStream& s, const ServerAddress& address)
{
    s << address.host() << address.port() << qint8(address.kind());
}

void readEndpoints(QDataStream& s)
{
    DcEndpoints endpoints;
    quint32 count = 0;
    s >> count;
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        const ServerAddress address = readAddress(s);
        if (s.status() == QDataStream::Ok) {
            endpoints.append(address);
        }
    }
    if (s.status() != QDataStream::Ok) {
        endpoints.clear();
    }
    setDcEndpoints(endpoints);
    setCurrentDcEndpoint(readAddress(s));
}

void writeEndpoints(QDataStream& s)
{
    s << quint32(dcEndpoints().size());
    for (const ServerAddress& address : dcEndpoints()) {
        writeAddress(s, address);
    }
    writeAddress(s, currentDcEndpoint());
}

void readFailedAttempts(QDataStream& s)
{
    qint32 attempts = 0;
    s >> attempts;
    setPasscodeFailedAttempts(attempts);
}

void writeFailedAttempts(QDataStream& s)
{
    s << passcodeFailedAttempts();
}

void readSplitterRatio(QDataStream& s)
{
    float ratio = 0;
    s >> ratio;
    setMainSplitterRatio(ratio);
}

void writeSplitterRatio(QDataStream& s)
{
    s << mainSplitterRatio();
}

} // namespace

UnsecureSettingsStorage::UnsecureSettingsStorage()
    : SettingsStorage(QStringLiteral("settings"))
{
    registerEntry(0x10001, readStopReason, writeStopReason);
    registerEntry(0x60002, readAppSettings, writeAppSettings);
    registerEntry(0x10003, readGeometry, writeGeometry);
    registerEntry(0x40004, readCallsConfig, writeCallsConfig);
    registerEntry(0x10005, readLogThreshold, writeLogThreshold);
    registerEntry(0x30007, readEndpoints, writeEndpoints);
    registerEntry(0x10008, readFailedAttempts, writeFailedAttempts);
    registerEntry(0x10009, readSplitterRatio, writeSplitterRatio);
}

} // namespace cvd::config
