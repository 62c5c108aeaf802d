#pragma once

#include "gui/web/webview.h"

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace cvd::gui {

// WebView on Qt WebEngine: a QWebEngineView filling the widget, its page on a profile of its own.
class EngineWebView : public WebView
{
public:
    explicit EngineWebView(QWidget* parent);
    ~EngineWebView() override;

    void newPage(const PageOptions& options) override;
    void setUrl(const QUrl& url) override;
    QUrl url() const override;
    QString title() const override;
    void setBackgroundColor(const QColor& color) override;
    void setHtml(const QString& html, const QUrl& baseUrl) override;
    void runJavaScript(const QString& script) override;
    void registerObject(const QString& name, QObject* object) override;
    void deregisterObject(QObject* object) override;
    void setContentsSizeHandler(std::function<void(const QSizeF&)> handler) override;
    QObject* page() const override;
    QObject* profile() const override;
    bool isOffTheRecord() const override;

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
