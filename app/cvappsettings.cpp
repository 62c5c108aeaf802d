// The settings load, the translation and the passcode lock of the application object.
#include "app/cvapp.h"

#include "app/startupsteps.h"
#include "core/applog.h"
#include "core/entitypatterns.h"
#include "core/globalconfig.h"
#include "core/logcategories.h"
#include "core/securesettingsstorage.h"
#include "core/unsecuresettingsstorage.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/recentemoji.h"

#include <QLocale>

namespace cvd {

namespace {

using config::BaseSettingsStorage;

} // namespace

void CVApp::loadSettings()
{
    switch (m_settingsStorage->load()) {
    case BaseSettingsStorage::Missing:
        log(logcat::App, LogLevel::Warn, 0, "settings not exists");
        break;
    case BaseSettingsStorage::BadPasscode:
        log(logcat::App, LogLevel::Warn, 0, "failed to load settings bad pass");
        m_settingsStorage->removeFile();
        break;
    case BaseSettingsStorage::Damaged:
        log(logcat::App, LogLevel::Warn, 0, "failed to load settings");
        m_settingsStorage->removeFile();
        break;
    case BaseSettingsStorage::Loaded:
        log(logcat::App, LogLevel::Info, 1, "settings loaded");
        break;
    case BaseSettingsStorage::Unreadable:
        // Kept as it is: the storage refuses to save over a file it could not read.
        log(logcat::App, LogLevel::Warn, 0, "settings unreadable");
        break;
    default:
        break;
    }
    m_settingsLoaded = true;
    gui::buildEmojiList();
    gui::initRecentEmoji(config::appSettings().recentEmoji());

    config::setPreviousStopReason(config::appStopReason());
    config::setAppStopReason(0);
    m_settingsStorage->save();

    // The program's own texts are English; another language shows, dates and numbers with it, only
    // with its translation.
    const quint16 language = config::appSettings().language();
    bool translated = false;
    if (language != QLocale::English) {
        const QString fileName = translationFileName(language);
        translated = m_translator->load(fileName, translationFolder());
        if (translated) {
            installTranslator(m_translator.get());
        } else {
            log(logcat::App, LogLevel::Warn, 0, "failed to load translation file:", fileName);
        }
    }
    QLocale::setDefault(
        QLocale(translated ? QLocale::Language(language) : QLocale::English, QLocale().territory()));
}

bool CVApp::hasPasscode() const
{
    return !m_secureSettingsStorage->passcode().isEmpty();
}

void CVApp::setLocked(bool locked)
{
    if (m_locked == locked) {
        return;
    }
    m_locked = locked;
    m_steps->schedulePresenceUpdate(1000);
}

void CVApp::lock()
{
    if (!hasPasscode()) {
        return;
    }
    if (m_locked) {
        log(logcat::App, LogLevel::Warn, 1, "already locked");
        return;
    }
    m_secureSettingsStorage->save();
    m_steps->showLockScreen();
    setLocked(true);
}

bool CVApp::unlock(const QString& passcode)
{
    m_secureSettingsStorage->setPasscode(passcode.toUtf8());
    switch (m_secureSettingsStorage->load()) {
    case BaseSettingsStorage::Missing:
        m_secureSettingsStorage->setPasscode(QByteArray());
        setLocked(false);
        emit passcodeChanged();
        return true;
    case BaseSettingsStorage::BadPasscode:
        log(logcat::App, LogLevel::Warn, 0, "unable to unlock app");
        setLocked(true);
        return false;
    case BaseSettingsStorage::Loaded:
        log(logcat::App, LogLevel::Info, 1, "unlocked");
        setLocked(false);
        return true;
    case BaseSettingsStorage::Unreadable:
        // The signed-in state may still be in it: neither deleted nor opened without a passcode.
        log(logcat::App, LogLevel::Warn, 0, "secure settings unreadable");
        setLocked(true);
        return false;
    default:
        log(logcat::App, LogLevel::Warn, 0, "failed to load secure settings");
        m_secureSettingsStorage->setPasscode(QByteArray());
        m_secureSettingsStorage->removeFile();
        setLocked(false);
        emit passcodeChanged();
        return true;
    }
}

bool CVApp::setLocalPasscode(const QString& passcode)
{
    if (m_locked) {
        log(logcat::App, LogLevel::Error, 1, "unable to set local passcode, because app is locked");
        return false;
    }
    m_secureSettingsStorage->setPasscode(passcode.toUtf8());
    m_secureSettingsStorage->save();
    emit passcodeChanged();
    return true;
}

void CVApp::clearPasscode()
{
    m_secureSettingsStorage->setPasscode(QByteArray());
    if (m_locked) {
        m_secureSettingsStorage->removeFile();
        setLocked(false);
    }
    m_secureSettingsStorage->save();
    emit passcodeChanged();
}

bool CVApp::saveSettings(int kind)
{
    switch (kind) {
    case 0:
        return m_settingsStorage->save();
    case 1:
        return !m_locked && m_secureSettingsStorage->save();
    default:
        return false;
    }
}

} // namespace cvd
