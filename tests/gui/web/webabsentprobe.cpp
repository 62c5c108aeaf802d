// Run from a folder without the web helper: what the factory does without it. Prints one line of
// its results; a crash is the fault the caller looks for.
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"
#include "tests/support/logcapture.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

using cvd::gui::WebViewFactory;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LogCapture log;
    QWidget window;
    const bool first = WebViewFactory::create(&window) != nullptr;
    const bool second = WebViewFactory::create(&window) != nullptr;
    const int logged =
        log.count("ERROR", nullptr,
                  QStringLiteral("web helper not found beside ") + QCoreApplication::applicationDirPath());
    std::printf("helper %d views %d %d logged %d\n", !WebViewFactory::helperPath().isEmpty(), first, second,
                logged);
    return 0;
}
