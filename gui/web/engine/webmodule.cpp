#include "gui/web/engine/enginewebview.h"
#include "gui/web/webmoduleentry.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT cvd::gui::WebView* cvd_web_module_create_view(QWidget* parent)
{
    return new cvd::gui::EngineWebView(parent);
}

static_assert(std::is_same_v<decltype(&cvd_web_module_create_view), cvd::gui::WebModuleEntry::Create>);
