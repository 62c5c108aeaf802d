#include "gui/web/helper/webhelper.h"

#include "gui/web/engine/enginewebview.h"
#include "gui/web/helper/relayobject.h"

#include <QApplication>
#include <QCborArray>
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QWebEnginePage>
#include <QWindow>

#include <cerrno>
#include <unistd.h>

namespace cvd::gui {

namespace {

// The program's pages are its own; the bound only keeps a broken stream from filling the memory.
constexpr qsizetype MaxRequest = 16 * 1024 * 1024;
constexpr qsizetype ReadChunk = 64 * 1024;

QCborMap message(const char* type)
{
    return QCborMap{{QStringLiteral("t"), QString::fromLatin1(type)}};
}

QString text(const QCborMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toString();
}

} // namespace

WebHelper::WebHelper(int input, int output)
    : m_input(input)
    , m_output(output)
    , m_notifier(new QSocketNotifier(input, QSocketNotifier::Read, this))
    , m_frames(MaxRequest)
    , m_view(new EngineWebView(nullptr))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &WebHelper::read);
    m_view->setWindowFlag(Qt::FramelessWindowHint);
    m_view->installEventFilter(this);
    m_view->setContentsSizeHandler([this](const QSizeF& size) {
        QCborMap frame = message("size");
        frame.insert(QStringLiteral("w"), size.width());
        frame.insert(QStringLiteral("h"), size.height());
        send(frame);
    });
    for (const char* scheme : {"http", "https"}) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openLink");
    }
}

WebHelper::~WebHelper()
{
    for (const char* scheme : {"http", "https"}) {
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    delete m_view;
    delete m_host;
}

void WebHelper::openLink(const QUrl& url)
{
    QCborMap frame = message("link");
    frame.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    send(frame);
}

bool WebHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view) {
        return false;
    }
    if (event->type() == QEvent::Close && !m_ending) {
        send(message("closed"));
        end();
    } else if (event->type() == QEvent::WinIdChange) {
        // Qt makes the view's window again once the page's rendering needs another kind of surface.
        intoHost();
    }
    return false;
}

void WebHelper::embed(WId window)
{
    if (window == 0 || m_host != nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    m_host = QWindow::fromWinId(window);
    m_view->winId();
    intoHost();
}

void WebHelper::intoHost()
{
    QWindow* own = m_view->windowHandle();
    if (m_host != nullptr && own != nullptr && own->parent() != m_host) {
        own->setParent(m_host);
        m_view->move(0, 0);
    }
}

void WebHelper::read()
{
    QByteArray chunk(ReadChunk, Qt::Uninitialized);
    const ssize_t got = ::read(m_input, chunk.data(), size_t(chunk.size()));
    if (got < 0 && errno == EINTR) {
        return;
    }
    if (got <= 0 || !m_frames.append(chunk.left(got))) {
        end();
        return;
    }
    while (std::optional<QCborMap> request = m_frames.next()) {
        handle(*request);
    }
}

void WebHelper::handle(const QCborMap& request)
{
    const QString type = text(request, "t");
    if (type == QLatin1String("newPage")) {
        newPage(request);
    } else if (type == QLatin1String("url")) {
        m_view->setUrl(QUrl(text(request, "url"), QUrl::StrictMode));
    } else if (type == QLatin1String("html")) {
        m_view->setHtml(text(request, "html"), QUrl(text(request, "base"), QUrl::StrictMode));
    } else if (type == QLatin1String("js")) {
        m_view->runJavaScript(text(request, "script"));
    } else if (type == QLatin1String("background")) {
        m_view->setBackgroundColor(QColor::fromString(text(request, "color")));
    } else if (type == QLatin1String("register")) {
        registerObject(request);
    } else if (type == QLatin1String("deregister")) {
        if (RelayObject* object = m_objects.take(text(request, "name"))) {
            m_view->deregisterObject(object);
            delete object;
        }
    } else if (type == QLatin1String("size")) {
        const QSize size(int(request.value(QLatin1String("w")).toInteger()),
                         int(request.value(QLatin1String("h")).toInteger()));
        if (size.isValid()) {
            m_view->resize(size);
        }
    } else if (type == QLatin1String("embed")) {
        embed(WId(request.value(QLatin1String("window")).toInteger()));
    } else if (type == QLatin1String("show")) {
        m_view->show();
    }
}

void WebHelper::newPage(const QCborMap& request)
{
    QStringList pinned;
    for (const QCborValue& pin : request.value(QLatin1String("pinned")).toArray()) {
        pinned.append(pin.toString());
    }
    m_view->newPage({pinned, request.value(QLatin1String("links")).toBool()});
    QWebEnginePage* page = m_view->page();
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        QCborMap frame = message("title");
        frame.insert(QStringLiteral("title"), title);
        send(frame);
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        QCborMap frame = message("url");
        frame.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
        send(frame);
    });
    QCborMap frame = message("page");
    frame.insert(QStringLiteral("offTheRecord"), m_view->isOffTheRecord());
    send(frame);
}

void WebHelper::registerObject(const QCborMap& request)
{
    const QString name = text(request, "name");
    if (name.isEmpty()) {
        return;
    }
    if (RelayObject* before = m_objects.take(name)) {
        m_view->deregisterObject(before);
        delete before;
    }
    QStringList signatures;
    for (const QCborValue& signature : request.value(QLatin1String("slots")).toArray()) {
        signatures.append(signature.toString());
    }
    auto* object = new RelayObject(
        signatures,
        [this, name](const QString& slot, const QVariantList& args) {
            QCborMap frame = message("call");
            frame.insert(QStringLiteral("object"), name);
            frame.insert(QStringLiteral("slot"), slot);
            frame.insert(QStringLiteral("args"), QCborArray::fromVariantList(args));
            send(frame);
        },
        this);
    m_objects.insert(name, object);
    m_view->registerObject(name, object);
}

void WebHelper::send(const QCborMap& message)
{
    const QByteArray frame = WebHelperFrames::encode(message);
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t written = ::write(m_output, frame.constData() + done, size_t(frame.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            end();
            return;
        }
        done += written;
    }
}

void WebHelper::end()
{
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_notifier->setEnabled(false);
    // Not quit(), which gives way while a window stays shown, as an embedded one may.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace cvd::gui
