#include "gui/web/webviewfactory.h"

#include "core/applog.h"
#include "gui/web/webmoduleentry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QtGui/private/qopenglcontext_p.h>

namespace cvd::gui {

namespace {

struct Module
{
    QLibrary library;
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

// Opens the module once; a module that failed is not tried again.
WebModuleEntry::Create entry()
{
    Module& m = module();
    if (m.tried) {
        return m.create;
    }
    m.tried = true;
    provideShareContext();
    m.library.setFileName(WebViewFactory::modulePath());
    if (!m.library.load()) {
        AppLog::instance()->write(nullptr, 3, true, 0, "web module does not load:", m.library.errorString());
        return nullptr;
    }
    m.create = reinterpret_cast<WebModuleEntry::Create>(m.library.resolve(WebModuleEntry::Symbol));
    if (m.create == nullptr) {
        AppLog::instance()->write(nullptr, 3, true, 0, "web module has no entry:", m.library.fileName());
    }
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
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/") + QStringLiteral(CVD_WEB_MODULE_NAME);
    return QFileInfo::exists(beside) ? beside : QStringLiteral(CVD_WEB_MODULE_PATH);
}

} // namespace cvd::gui
