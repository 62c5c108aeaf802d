#pragma once

#include "gui/web/webhelperframes.h"
#include "gui/web/webview.h"

#include <QPointer>
#include <QProcessEnvironment>

#include <optional>

class QProcess;
class QWindow;

namespace cvd::gui {

struct WebHelperMessage;

// A WebView whose page runs in the web helper, a process started with the view (and again after a
// failure, with the page options and registered objects replayed) and ended with it. On X11 the
// helper puts its window into one of the view's; elsewhere it shows a window of its own. What the helper
// reports is outside input: WebHelperMessage reads it, and a page's call reaches only a relayable
// slot of an object registered under the name, with arguments of its parameters' types.
class HelperWebView : public WebView
{
    Q_OBJECT

public:
    HelperWebView(const QString& program, const QProcessEnvironment& environment, QWidget* parent);
    ~HelperWebView() override;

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
    void setFailureHandler(std::function<void()> handler) override;
    QObject* page() const override;
    bool isOffTheRecord() const override;

    // The running helper's process id, 0 while none runs.
    qint64 processId() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Registration
    {
        QString name;
        QPointer<QObject> object;
    };

    // Starts the helper where none runs and replays the page's state; true when it did.
    bool ensureRunning();
    void send(const QCborMap& message);
    void sendPage();
    void sendRegistration(const Registration& registration);
    void sendSize();
    void readHelper();
    void handleFrames();
    void handle(const WebHelperMessage& message);
    void relayCall(const WebHelperMessage& message);
    // On X11 the helper's window goes into a window of the view's; then it shows.
    void sendEmbedding();
    void fail(const QString& reason);
    // Ends the running helper without a failure.
    void stopHelper();

    QString m_program;
    QProcessEnvironment m_environment;
    QProcess* m_process = nullptr;
    WebHelperFrames m_frames;
    bool m_framesPending = false;
    std::optional<PageOptions> m_options;
    std::optional<QColor> m_background;
    QList<Registration> m_registrations;
    QObject* m_page = nullptr;
    bool m_offTheRecord = false;
    QUrl m_url;
    QString m_title;
    std::function<void(const QSizeF&)> m_contentsSizeHandler;
    std::function<void()> m_failureHandler;
    // On X11, the window the helper's window goes into, and its container, kept for every helper.
    QWindow* m_host = nullptr;
    QWidget* m_container = nullptr;
};

} // namespace cvd::gui
