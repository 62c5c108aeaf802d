#pragma once

#include <QByteArray>

namespace cvd::config {

// The user's preferences kept in the "settings" file.
class AppSettings
{
public:
    static constexpr quint16 DefaultLanguage = 75; // QLocale::English

    bool desktopNotifications() const { return m_desktopNotifications; }
    void setDesktopNotifications(bool value) { m_desktopNotifications = value; }
    bool playSound() const { return m_playSound; }
    void setPlaySound(bool value) { m_playSound = value; }
    bool geotagging() const { return m_geotagging; }
    void setGeotagging(bool value) { m_geotagging = value; }
    bool autoPhotoDownload() const { return m_autoPhotoDownload; }
    void setAutoPhotoDownload(bool value) { m_autoPhotoDownload = value; }
    bool autoAudioDownload() const { return m_autoAudioDownload; }
    void setAutoAudioDownload(bool value) { m_autoAudioDownload = value; }
    bool anonymousForwarding() const { return m_anonymousForwarding; }
    void setAnonymousForwarding(bool value) { m_anonymousForwarding = value; }
    // 0 Ctrl+Enter, 1 Alt+Enter, 2 Shift+Enter.
    quint8 newLineKey() const { return m_newLineKey; }
    void setNewLineKey(quint8 value) { m_newLineKey = value; }
    // 0 Auto, 1 100%, 2 125%, 3 150%, 4 200%.
    quint8 scale() const { return m_scale; }
    void setScale(quint8 value) { m_scale = value; }
    // Qt's language number. Setting a different one calls the language listener.
    quint16 language() const { return m_language; }
    void setLanguage(quint16 value);
    // The network layer points it at the platform environment; null for none.
    static void setLanguageListener(void (*listener)());
    // The emoji module's own serialised form.
    const QByteArray& recentEmoji() const { return m_recentEmoji; }
    void setRecentEmoji(const QByteArray& value) { m_recentEmoji = value; }

private:
    bool m_desktopNotifications = true;
    bool m_playSound = true;
    bool m_geotagging = true;
    bool m_autoPhotoDownload = true;
    bool m_autoAudioDownload = true;
    bool m_anonymousForwarding = false;
    quint8 m_newLineKey = 0;
    quint8 m_scale = 0;
    quint16 m_language = DefaultLanguage;
    QByteArray m_recentEmoji;
};

} // namespace cvd::config
