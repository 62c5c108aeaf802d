#pragma once

#include "gui/web/webview.h"

#include <QWidget>

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace cvd::gui {

// The web helper's page on Qt WebEngine: a QWebEngineView filling the widget, its page on a
// profile of its own, its web channel publishing the objects registered.
class EngineWebView : public QWidget
{
public:
    explicit EngineWebView(QWidget* parent);
    ~EngineWebView() override;

    void newPage(const WebView::PageOptions& options);
    void setUrl(const QUrl& url);
    void setBackgroundColor(const QColor& color);
    void setHtml(const QString& html, const QUrl& baseUrl);
    void runJavaScript(const QString& script);
    void registerObject(const QString& name, QObject* object);
    void deregisterObject(QObject* object);
    void setContentsSizeHandler(std::function<void(const QSizeF&)> handler);
    QWebEnginePage* page() const;
    bool isOffTheRecord() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWebEngineView* m_view;
    QWebChannel* m_channel;
    QWebEnginePage* m_page = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    std::function<void(const QSizeF&)> m_contentsSizeHandler;
};

} // namespace cvd::gui
