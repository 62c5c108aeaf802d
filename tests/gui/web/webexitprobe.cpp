// Ends with a page open in the web helper: what Qt says when the program and its view go. Prints
// one line once the page has loaded; Qt's warnings go to the standard error.
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <cstdio>

using cvd::gui::WebViewFactory;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    cvd::gui::WebView* view = WebViewFactory::create(&window);
    if (view == nullptr) {
        return 1;
    }
    view->newPage({});
    view->setHtml(QStringLiteral("<!DOCTYPE html><html><head><title>Open</title></head></html>"),
                  QUrl(QStringLiteral("https://example.invalid/")));
    window.show();
    const QDeadlineTimer deadline(30000);
    while (view->title().isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    std::printf("open %d\n", int(!view->title().isEmpty()));
    return 0;
}
