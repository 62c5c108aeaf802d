#include "gui/web/engine/enginewebview.h"

#include "gui/web/engine/webenginepage.h"

#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace cvd::gui {

EngineWebView::EngineWebView(QWidget* parent)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
    , m_channel(new QWebChannel(this))
{
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    setFocusProxy(m_view);
}

EngineWebView::~EngineWebView()
{
    // Every page, a replaced one waiting for its deletion too, goes before the profiles.
    delete m_view;
    qDeleteAll(findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly));
}

void EngineWebView::newPage(const WebView::PageOptions& options)
{
    auto* profile = new QWebEngineProfile(QString(), this);
    auto* page = new WebEnginePage(profile, options.pinnedCertificates, options.linksToBrowser, this);
    page->setWebChannel(m_channel, 0);
    connect(page, &QWebEnginePage::contentsSizeChanged, this, [this](const QSizeF& size) {
        if (m_contentsSizeHandler) {
            m_contentsSizeHandler(size);
        }
    });
    m_view->setPage(page);
    if (m_page != nullptr) {
        m_page->deleteLater();
        m_profile->deleteLater();
    }
    m_page = page;
    m_profile = profile;
}

void EngineWebView::setUrl(const QUrl& url)
{
    m_view->setUrl(url);
}

void EngineWebView::setBackgroundColor(const QColor& color)
{
    if (m_page != nullptr) {
        m_page->setBackgroundColor(color);
    }
}

void EngineWebView::setHtml(const QString& html, const QUrl& baseUrl)
{
    m_view->setHtml(html, baseUrl);
}

void EngineWebView::runJavaScript(const QString& script)
{
    if (m_page != nullptr) {
        m_page->runJavaScript(script);
    }
}

void EngineWebView::registerObject(const QString& name, QObject* object)
{
    m_channel->registerObject(name, object);
}

void EngineWebView::deregisterObject(QObject* object)
{
    m_channel->deregisterObject(object);
}

void EngineWebView::setContentsSizeHandler(std::function<void(const QSizeF&)> handler)
{
    m_contentsSizeHandler = std::move(handler);
}

QWebEnginePage* EngineWebView::page() const
{
    return m_page;
}

bool EngineWebView::isOffTheRecord() const
{
    return m_profile != nullptr && m_profile->isOffTheRecord();
}

void EngineWebView::resizeEvent(QResizeEvent*)
{
    m_view->setGeometry(rect());
}

} // namespace cvd::gui
