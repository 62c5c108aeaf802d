#pragma once

#include <QMap>
#include <QString>

namespace cvd::config {

// How calls use the network and the media devices; most of it is kept in the "settings" file.
class CallsConfig
{
public:
    CallsConfig();

    bool udpEnabled() const { return m_udpEnabled; }
    void setUdpEnabled(bool value) { m_udpEnabled = value; }
    bool tcpEnabled() const { return m_tcpEnabled; }
    void setTcpEnabled(bool value) { m_tcpEnabled = value; }
    bool h264Enabled() const { return m_h264Enabled; }
    void setH264Enabled(bool value) { m_h264Enabled = value; }
    bool extendedLogsEnabled() const { return m_extendedLogsEnabled; }
    void setExtendedLogsEnabled(bool value) { m_extendedLogsEnabled = value; }
    QString videoCaptureDevice() const { return m_videoCaptureDevice; }
    void setVideoCaptureDevice(const QString& value) { m_videoCaptureDevice = value; }
    QString audioInputDevice() const { return m_audioInputDevice; }
    void setAudioInputDevice(const QString& value) { m_audioInputDevice = value; }
    QString audioPlaybackDevice() const { return m_audioPlaybackDevice; }
    void setAudioPlaybackDevice(const QString& value) { m_audioPlaybackDevice = value; }
    // 0 Auto, 1 VGA, 2 HD, 3 Full HD.
    quint8 cameraResolution() const { return m_cameraResolution; }
    void setCameraResolution(quint8 value) { m_cameraResolution = value; }
    // 0 Auto, 1 none, 2 simulcast (rid), 3 simulcast (SDP munging), 4 SVC.
    quint8 videoLayering() const { return m_videoLayering; }
    void setVideoLayering(quint8 value) { m_videoLayering = value; }
    qint32 micProblemNotifySeconds() const { return m_micProblemNotifySeconds; }
    void setMicProblemNotifySeconds(qint32 value) { m_micProblemNotifySeconds = value; }
    bool micProblemSound() const { return m_micProblemSound; }
    void setMicProblemSound(bool value) { m_micProblemSound = value; }
    bool showMicProblemDialog() const { return m_showMicProblemDialog; }
    void setShowMicProblemDialog(bool value) { m_showMicProblemDialog = value; }

    // Engine switches; unknown names are logged and read as false, and never added by setFeature.
    bool getFeature(const QString& name) const;
    void setFeature(const QString& name, bool value);
    const QMap<QString, bool>& features() const { return m_features; }
    // Sets every switch of the map, adding names not known yet (a stored map over the defaults).
    void mergeFeatures(const QMap<QString, bool>& features);

    // ICE candidate types ("host", "srflx", "prflx", "relay"), with the same rules as the switches.
    bool isIceCandidateEnabled(const QString& type) const;
    void setIceCandidateEnabled(const QString& type, bool value);
    const QMap<QString, bool>& iceCandidateTypes() const { return m_iceCandidateTypes; }
    void setIceCandidateTypes(const QMap<QString, bool>& types) { m_iceCandidateTypes = types; }

private:
    bool m_udpEnabled = true;
    bool m_tcpEnabled = true;
    bool m_h264Enabled = false;
    bool m_extendedLogsEnabled = false;
    QString m_videoCaptureDevice;
    QString m_audioInputDevice;
    QString m_audioPlaybackDevice;
    quint8 m_cameraResolution = 0;
    quint8 m_videoLayering = 0;
    qint32 m_micProblemNotifySeconds = 15;
    bool m_micProblemSound = true;
    bool m_showMicProblemDialog = true;
    QMap<QString, bool> m_features;
    QMap<QString, bool> m_iceCandidateTypes;
};

} // namespace cvd::config
