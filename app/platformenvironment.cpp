/*
 * Answers the network layer's questions about the application and turns its errors into restarts
 * and boxes. An authorization error restarts the manager at once, while a stream error or a
 * refused layer first shows a box and acts when it is confirmed. Each restart goes through the
 * current manager and is skipped when there is none.
 */
#include "app/platformenvironment.h"

#include "app/appservices.h"
#include "app/cvapp.h"
#include "base/context/context.h"
#include "base/manager/cvappmanager.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/messagebox.h"

#include <QNetworkAccessManager>
#include <QThread>
#include <QThreadStorage>

namespace cvd {

namespace {

// Passing true drops the signed-in state; the unsupported layer's restart passes false to keep it.
void restartClearing()
{
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->restart(true);
    }
}

// A box that only its "OK" closes, shown alone.
void showFatalBox(const QString& text, std::function<void()> confirmed)
{
    auto* box = new gui::MessageBox(text, gui::MessageBox::Ok, false);
    box->setFlag(gui::Dialog::NotDismissable, true);
    QObject::connect(box, &gui::MessageBox::confirmed, box, std::move(confirmed));
    gui::UiFacade::instance()->showDialog(box, gui::OutsideClick::Ignored, gui::OtherDialogs::Closed);
}

} // namespace

PlatformEnvironment::PlatformEnvironment(CVApp* app)
    : m_app(app)
{}

IOrganizationContext* PlatformEnvironment::activeContext()
{
    return base::activeContext();
}

QNetworkAccessManager* PlatformEnvironment::networkAccessManager()
{
    // The shared manager is tied to the application object's thread, so it is handed out there
    // alone.
    if (QThread::currentThread() == m_app->thread()) {
        return cvd::networkAccessManager();
    }
    // Static, so a worker thread that calls twice gets the same manager, made on its first call
    // and therefore belonging to that thread.
    static QThreadStorage<QNetworkAccessManager*> perThread;
    if (!perThread.hasLocalData()) {
        perThread.setLocalData(new QNetworkAccessManager());
    }
    return perThread.localData();
}

QString PlatformEnvironment::deviceModel()
{
    return QStringLiteral("PC (Linux)");
}

QString PlatformEnvironment::applicationName()
{
    return QStringLiteral("Corvani Desktop");
}

QString PlatformEnvironment::applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

void PlatformEnvironment::handleAuthError()
{
    restartClearing();
}

void PlatformEnvironment::handleUnsupportedLayer()
{
    // The about box offers the update; the manager starts the network again meanwhile, keeping the
    // signed-in state.
    showFatalBox(QObject::tr("Unsupported api version, please update application to latest build."), [] {
        // Looked up on confirmation, not when the box opens, because the manager may have gone in
        // between.
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->restart(false);
        }
        gui::UiFacade::instance()->showAbout(gui::OutsideClick::Ignored);
    });
}

void PlatformEnvironment::handleStreamError()
{
    showFatalBox(QObject::tr("Network stream error"), &restartClearing);
}

void PlatformEnvironment::emitLanguageChanged()
{
    emit m_app->languageChanged();
}

} // namespace cvd
