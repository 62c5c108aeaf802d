#pragma once

#include <QColor>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace cvd::gui {

// An embedded web page. WebViewFactory makes it; the page itself runs in the web helper, a process
// of the program's own, so the program never maps Qt WebEngine.
class WebView : public QWidget
{
public:
    struct PageOptions
    {
        // A certificate error is accepted only for a chain whose first certificate's SHA-256, in
        // hex, is listed here; any other is refused.
        QStringList pinnedCertificates;
        // Pages the page opens as browser tabs hand clicked http and https links to the desktop's
        // browser; without it they are not opened.
        bool linksToBrowser = false;
    };

    using QWidget::QWidget;

    // Starts over on a fresh off-the-record profile; the page before goes, then its profile.
    virtual void newPage(const PageOptions& options) = 0;
    virtual void setUrl(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    // The current page's title; empty before the first newPage.
    virtual QString title() const = 0;
    // What the current page shows before and behind its content.
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void runJavaScript(const QString& script) = 0;
    // The object the page's script reaches as channel.objects.<name> (qwebchannel.js), its public
    // slots of its own class taking QString, int, bool or double callable from the page.
    virtual void registerObject(const QString& name, QObject* object) = 0;
    virtual void deregisterObject(QObject* object) = 0;
    virtual void setContentsSizeHandler(std::function<void(const QSizeF&)> handler) = 0;
    // Called when the page's process ends unasked, its window is closed, or it does not start; the
    // next newPage, setUrl or setHtml starts it again.
    virtual void setFailureHandler(std::function<void()> handler) = 0;
    // A handle of the current page, a new one with each newPage; null before the first.
    virtual QObject* page() const = 0;
    // Whether the current page's profile is off the record, as its process reports it.
    virtual bool isOffTheRecord() const = 0;
};

// Whether a link may leave the program for the desktop's browser: web addresses only.
inline bool isOpenableWebLink(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace cvd::gui
