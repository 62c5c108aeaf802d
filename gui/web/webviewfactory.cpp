#include "gui/web/webviewfactory.h"

#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "core/programmodule.h"
#include "gui/web/helperwebview.h"

#include <QRegularExpression>

#include <unistd.h>

namespace cvd::gui {

namespace {

struct Helper
{
    QString path;
    QProcessEnvironment environment;
    bool missingLogged = false;
};

// Found and its environment made once. A missing one is looked for again at the next view (a few
// file checks), so a helper installed since is found; its absence is logged once.
const Helper& helper()
{
    static Helper instance;
    if (instance.path.isEmpty()) {
        instance.path = WebViewFactory::helperPath();
        if (instance.path.isEmpty()) {
            if (!instance.missingLogged) {
                instance.missingLogged = true;
                log(nullptr, LogLevel::Error, 0,
                    QStringLiteral("web helper not found beside ") + ProgramModule::runningProgramFolder());
            }
        } else {
            instance.environment = WebViewFactory::helperEnvironment(
                QProcessEnvironment::systemEnvironment(), config::DeploymentSettings::current().pinnedKeys,
                geteuid() == 0);
        }
    }
    return instance;
}

} // namespace

WebView* WebViewFactory::create(QWidget* parent)
{
    const Helper& found = helper();
    return found.path.isEmpty() ? nullptr : new HelperWebView(found.path, found.environment, parent);
}

QString WebViewFactory::helperPath()
{
    return ProgramModule(QStringLiteral(CVD_WEB_HELPER_NAME), QStringLiteral(CVD_WEB_HELPER_PATH)).path();
}

QProcessEnvironment WebViewFactory::helperEnvironment(QProcessEnvironment base, const QStringList& pinnedKeys,
                                                      bool root)
{
    static const QString Sandbox = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");
    if (root && !base.contains(Sandbox)) {
        base.insert(Sandbox, QStringLiteral("1"));
        log(nullptr, LogLevel::Info, 0,
            QStringLiteral("web views: running as root, the web engine's sandbox is switched off"));
    }
    static const QRegularExpression Digest(QStringLiteral("^[A-Za-z0-9+/]{43}=$"));
    QStringList pins;
    for (const QString& pin : pinnedKeys) {
        if (Digest.match(pin).hasMatch()) {
            pins.append(pin);
        } else {
            log(nullptr, LogLevel::Warn, 0,
                QStringLiteral("web views: pinned key %1 is no SHA-256 digest, left out").arg(pin.left(64)));
        }
    }
    if (pins.isEmpty()) {
        return base;
    }
    static const QString Flags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
    QString flags = base.value(Flags);
    if (!flags.isEmpty()) {
        flags += QLatin1Char(' ');
    }
    flags += QStringLiteral("--ignore-certificate-errors-spki-list=") + pins.join(QLatin1Char(','));
    base.insert(Flags, flags);
    log(nullptr, LogLevel::Info, 0,
        QStringLiteral("web views: the web engine takes %1 pinned keys").arg(pins.size()));
    return base;
}

} // namespace cvd::gui
