#include "gui/web/webviewfactory.h"

#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "core/programmodule.h"
#include "gui/web/webmoduleentry.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QtGui/private/qopenglcontext_p.h>

#include <unistd.h>

namespace cvd::gui {

namespace {

struct Module
{
    ProgramModule library{QStringLiteral(CVD_WEB_MODULE_NAME), QStringLiteral(CVD_WEB_MODULE_PATH)};
    WebModuleEntry::Create create = nullptr;
    bool tried = false;
};

Module& module()
{
    static Module instance;
    return instance;
}

void dropShareContext()
{
    QOpenGLContext* context = qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// Qt WebEngine draws with the application's shared GL context, which it takes for granted once it
// loads. The application does not make it at start, where it delays the first paint; the first
// view makes it here, as the application would, and it goes with the application.
void provideShareContext()
{
    if (qt_gl_global_share_context() != nullptr) {
        return;
    }
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        AppLog::instance()->write(nullptr, 2, true, 0, "web views: no shared GL context");
    }
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(dropShareContext);
}

// The web engine's sandbox refuses to start as root and ends the whole process when it does, so a
// program run as root (a fresh machine, a container) switches it off before the engine starts.
void allowRunningAsRoot()
{
    static const QByteArray Variable = QByteArrayLiteral("QTWEBENGINE_DISABLE_SANDBOX");
    if (geteuid() != 0 || qEnvironmentVariableIsSet(Variable.constData())) {
        return;
    }
    qputenv(Variable.constData(), QByteArrayLiteral("1"));
    AppLog::instance()->write(nullptr, 1, true, 0,
                              "web views: running as root, the web engine's sandbox is switched off");
}

// The web engine checks a certificate before a page may accept it, and logs the failure of one the
// deployment pins as an error. Given the pinned certificates' keys, it takes those certificates at
// once. Only whole base64 SHA-256 digests go onto its command line.
void takePinnedKeys()
{
    static const QRegularExpression Digest(QStringLiteral("^[A-Za-z0-9+/]{43}=$"));
    QStringList pins;
    for (const QString& pin : config::DeploymentSettings::current().pinnedKeys) {
        if (Digest.match(pin).hasMatch()) {
            pins.append(pin);
        } else {
            AppLog::instance()->write(nullptr, 2, true, 0,
                                      QStringLiteral("web views: pinned key %1 is no SHA-256 digest, left out")
                                          .arg(pin.left(64)));
        }
    }
    if (pins.isEmpty()) {
        return;
    }
    static const char Variable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray flags = qgetenv(Variable);
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    flags += "--ignore-certificate-errors-spki-list=" + pins.join(QLatin1Char(',')).toLatin1();
    qputenv(Variable, flags);
    AppLog::instance()->write(nullptr, 1, true, 0,
                              QStringLiteral("web views: the web engine takes %1 pinned keys").arg(pins.size()));
}

// Opens the module once; a module that failed is not tried again.
WebModuleEntry::Create entry()
{
    Module& m = module();
    if (m.tried) {
        return m.create;
    }
    m.tried = true;
    allowRunningAsRoot();
    takePinnedKeys();
    provideShareContext();
    if (m.library.open(WebModuleEntry::Symbol) != ProgramModule::Result::Opened) {
        AppLog::instance()->write(nullptr, 3, true, 0, m.library.failure(QStringLiteral("web module")));
        return nullptr;
    }
    m.create = reinterpret_cast<WebModuleEntry::Create>(m.library.entry());
    return m.create;
}

} // namespace

WebView* WebViewFactory::create(QWidget* parent)
{
    const WebModuleEntry::Create create = entry();
    return create != nullptr ? create(parent) : nullptr;
}

bool WebViewFactory::isLoaded()
{
    return module().library.isLoaded();
}

QString WebViewFactory::modulePath()
{
    return module().library.path();
}

} // namespace cvd::gui
