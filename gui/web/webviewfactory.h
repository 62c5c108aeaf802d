#pragma once

#include <QString>

class QWidget;

namespace cvd::gui {

class WebView;

// Makes the embedded web views. The web module is opened at the first view and stays open.
class WebViewFactory
{
public:
    // Null, with the reason logged once, when the module is missing or does not load.
    static WebView* create(QWidget* parent);
    static bool isLoaded();
    // The module's file where a program's modules are (ProgramModule), empty when there is none.
    static QString modulePath();
};

} // namespace cvd::gui
