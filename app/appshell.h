#pragma once

#include "gui/screens/shellapplication.h"

namespace cvd {

class CVApp;

// The application object as the screens reach it: the passcode lock, the settings files and the
// log upload. Its passcode and language changes reach the screens through the UI facade.
class AppShell : public gui::ShellApplication
{
public:
    explicit AppShell(CVApp* app);

    bool isLocked() const override;
    bool unlock(const QString& passcode) override;
    void saveSettings(int kind) override;
    void removePasscode() override;
    bool setLocalPasscode(const QString& passcode) override;
    void sendLog() override;
    void sendLogText(const QByteArray& data, const QString& logId) override;
    bool hasPasscode() const override;
    void lock() override;

private:
    CVApp* m_app;
};

} // namespace cvd
