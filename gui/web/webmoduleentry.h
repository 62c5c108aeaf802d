#pragma once

class QWidget;

namespace cvd::gui {

class WebView;

// The web module's one exported function: a new view with the parent given.
struct WebModuleEntry
{
    using Create = WebView* (*)(QWidget* parent);
    static constexpr char Symbol[] = "cvd_web_module_create_view";
};

} // namespace cvd::gui
