#pragma once

#include <QByteArray>
#include <QString>

namespace cvd::gui {

// What the screens ask of the application object that owns the passcode and the settings files;
// the program installs its own with UiFacade::setApplication.
class ShellApplication
{
public:
    virtual ~ShellApplication() = default;

    virtual bool isLocked() const = 0;
    // Opens the sealed settings with the passcode; false when it is wrong.
    virtual bool unlock(const QString& passcode) = 0;
    // 0 the unsecure settings, 1 the sealed ones.
    virtual void saveSettings(int kind) = 0;
    virtual void removePasscode() = 0;
    // Seals the settings with the new passcode; false, and nothing changed, while locked.
    virtual bool setLocalPasscode(const QString& passcode) = 0;
    virtual void sendLog() = 0;
    // Uploads a text of the caller's to the log collector under the id; a shell without a
    // collector sends nothing.
    virtual void sendLogText(const QByteArray& data, const QString& logId)
    {
        Q_UNUSED(data);
        Q_UNUSED(logId);
    }
    virtual bool hasPasscode() const = 0;
    // Locks at once and shows the lock screen; nothing without a passcode.
    virtual void lock() = 0;

protected:
    ShellApplication() = default;
    ShellApplication(const ShellApplication&) = default;
    ShellApplication& operator=(const ShellApplication&) = default;
};

} // namespace cvd::gui
