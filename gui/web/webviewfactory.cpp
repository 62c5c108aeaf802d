#include "gui/web/webviewfactory.h"

#include "core/applog.h"
#include "core/programmodule.h"
#include "gui/web/webmoduleentry.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QtGui/private/qopenglcontext_p.h>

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

// Opens the module once; a module that failed is not tried again.
WebModuleEntry::Create entry()
{
    Module& m = module();
    if (m.tried) {
        return m.create;
    }
    m.tried = true;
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
