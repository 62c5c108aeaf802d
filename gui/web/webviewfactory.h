#pragma once

#include <QString>

class QWidget;

namespace cvd::gui {

class WebView;

// Makes the embedded web views. The web module is opened at the first view and stays open.
class WebViewFactory
{
public:
    // Null, with the reason in the log, when the module does not load.
    static WebView* create(QWidget* parent);
    static bool isLoaded();
    // The module's file: beside the program, else where the build made it.
    static QString modulePath();
};

} // namespace cvd::gui
