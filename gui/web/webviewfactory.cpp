#include "gui/web/webviewfactory.h"

#include "core/applog.h"
#include "gui/web/webmoduleentry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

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

// Opens the module once; a module that failed is not tried again.
WebModuleEntry::Create entry()
{
    Module& m = module();
    if (m.tried) {
        return m.create;
    }
    m.tried = true;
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
