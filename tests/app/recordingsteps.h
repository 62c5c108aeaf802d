/*
 * Stands in for the real start-up steps: a call is written to a list, and a step that can fail
 * reports success unless the test has named it as failing. Nothing of the program is really
 * started. A test fills in the failing names before the run and reads the list afterwards, where
 * the entries stand in call order.
 */
#pragma once

#include "app/startupsteps.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

// Start-up steps that write down each call and fail the ones named in `failing`.
class RecordingSteps : public cvd::StartupSteps
{
public:
    // An entry is the step's name, followed by a space and the argument when one is recorded, as
    // in "style 1" or "activate".
    QStringList calls;
    // Holds bare names without arguments: "crash" fails the crash handler step, while "crash 0"
    // matches nothing. Steps that return void are recorded but ignore it.
    QSet<QString> failing;
    // Quit the event loop as soon as the manager starts, so a whole run ends by itself.
    bool quitOnStart = true;

    void wait(int ms) override { calls.append(QStringLiteral("wait %1").arg(ms)); }
    bool initializePlatform() override { return record(QStringLiteral("platform")); }
    bool installCrashHandler(const QString&, const QString&, qint64 crashTime) override
    {
        // Only the crash time is recorded; the two strings are ignored, so a test cannot check
        // them here.
        return record(QStringLiteral("crash"), QString::number(crashTime));
    }
    bool initializeMultimedia() override { return record(QStringLiteral("multimedia")); }
    bool initializeCalls() override { return record(QStringLiteral("calls")); }
    void applyStyle(int scaleStep) override { record(QStringLiteral("style"), QString::number(scaleStep)); }
    bool createMainWindow() override { return record(QStringLiteral("window")); }
    void activateMainWindow() override { record(QStringLiteral("activate")); }
    void showLockScreen() override { record(QStringLiteral("lock screen")); }
    bool createAppManager(cvd::CVApp*, cvd::NetworkService* service) override
    {
        // A null service fails the step before record() runs, so that call leaves no entry in the
        // list.
        return service != nullptr && record(QStringLiteral("app manager"));
    }
    bool createAccountManager() override { return record(QStringLiteral("account manager")); }
    void createPhoneDevicesManager() override { record(QStringLiteral("phone devices")); }
    bool startAppManager() override
    {
        const bool started = record(QStringLiteral("start"));
        if (started && quitOnStart) {
            // Queued so that the quit is carried out once the event loop runs; a direct quit()
            // before the loop has started would have no effect.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return started;
    }
    void stopAppManager(quint8 reason) override { record(QStringLiteral("stop"), QString::number(reason)); }
    void schedulePresenceUpdate(int ms) override { record(QStringLiteral("presence"), QString::number(ms)); }
    void cleanUp(Cleanup step) override { record(QStringLiteral("cleanup"), QString::number(int(step))); }

    // The calls whose name starts with the text.
    QStringList callsOf(const QString& name) const { return calls.filter(QRegularExpression(u'^' + name)); }

private:
    bool record(const QString& name, const QString& argument = QString())
    {
        // The call is written down before the outcome is decided, so a failing step appears in the
        // list as well.
        calls.append(argument.isEmpty() ? name : name + u' ' + argument);
        return !failing.contains(name);
    }
};
