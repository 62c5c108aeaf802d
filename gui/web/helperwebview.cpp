#include "gui/web/helperwebview.h"

#include "core/applog.h"
#include "gui/web/webhelpermessage.h"

#include <QCborArray>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QProcess>
#include <QWindow>

#include <vector>

namespace cvd::gui {

namespace {

// How long a helper asked to end may take before it is killed.
constexpr int EndingMs = 1000;

QCborMap message(const char* type)
{
    return QCborMap{{QStringLiteral("t"), QString::fromLatin1(type)}};
}

QStringList relayableSignatures(const QMetaObject* meta)
{
    QStringList signatures;
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (WebHelperMessage::isRelayable(method)) {
            signatures.append(QString::fromLatin1(method.methodSignature()));
        }
    }
    return signatures;
}

} // namespace

HelperWebView::HelperWebView(const QString& program, const QProcessEnvironment& environment, QWidget* parent)
    : WebView(parent)
    , m_program(program)
    , m_environment(environment)
    , m_frames(WebHelperMessage::MaxFrame)
{
    ensureRunning();
}

HelperWebView::~HelperWebView()
{
    stopHelper();
}

bool HelperWebView::ensureRunning()
{
    if (m_process != nullptr) {
        return false;
    }
    m_frames = WebHelperFrames(WebHelperMessage::MaxFrame);
    m_process = new QProcess(this);
    m_process->setProcessEnvironment(m_environment);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcess* process = m_process;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process == m_process) {
            readHelper();
        }
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (process == m_process && error == QProcess::FailedToStart) {
            fail(QStringLiteral("%1 does not start: %2").arg(m_program, process->errorString()));
        }
    });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        if (process == m_process) {
            fail(status == QProcess::CrashExit ? QStringLiteral("crashed")
                                               : QStringLiteral("ended with code %1").arg(code));
        }
    });
    m_process->start(m_program, {});
    sendSize();
    sendEmbedding();
    if (m_options) {
        sendPage();
    }
    for (const Registration& registration : std::as_const(m_registrations)) {
        sendRegistration(registration);
    }
    return true;
}

void HelperWebView::send(const QCborMap& message)
{
    if (m_process != nullptr) {
        m_process->write(WebHelperFrames::encode(message));
    }
}

void HelperWebView::sendPage()
{
    QCborMap frame = message("newPage");
    frame.insert(QStringLiteral("pinned"), QCborArray::fromStringList(m_options->pinnedCertificates));
    frame.insert(QStringLiteral("links"), m_options->linksToBrowser);
    send(frame);
    if (m_background) {
        QCborMap background = message("background");
        background.insert(QStringLiteral("color"), m_background->name(QColor::HexArgb));
        send(background);
    }
}

void HelperWebView::sendRegistration(const Registration& registration)
{
    if (registration.object == nullptr) {
        return;
    }
    QCborMap frame = message("register");
    frame.insert(QStringLiteral("name"), registration.name);
    frame.insert(QStringLiteral("slots"),
                 QCborArray::fromStringList(relayableSignatures(registration.object->metaObject())));
    send(frame);
}

void HelperWebView::sendSize()
{
    QCborMap frame = message("size");
    frame.insert(QStringLiteral("w"), width());
    frame.insert(QStringLiteral("h"), height());
    send(frame);
}

void HelperWebView::newPage(const PageOptions& options)
{
    m_options = options;
    // Made before the old one goes, so that the new handle never takes its address.
    QObject* before = m_page;
    m_page = new QObject(this);
    delete before;
    m_offTheRecord = false;
    m_url = QUrl();
    m_title.clear();
    if (!ensureRunning()) {
        sendPage();
    }
}

void HelperWebView::setUrl(const QUrl& url)
{
    ensureRunning();
    m_url = url;
    QCborMap frame = message("url");
    frame.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    send(frame);
}

QUrl HelperWebView::url() const
{
    return m_page != nullptr ? m_url : QUrl();
}

QString HelperWebView::title() const
{
    return m_title;
}

void HelperWebView::setBackgroundColor(const QColor& color)
{
    if (m_page == nullptr) {
        return;
    }
    m_background = color;
    QCborMap frame = message("background");
    frame.insert(QStringLiteral("color"), color.name(QColor::HexArgb));
    send(frame);
}

void HelperWebView::setHtml(const QString& html, const QUrl& baseUrl)
{
    ensureRunning();
    QCborMap frame = message("html");
    frame.insert(QStringLiteral("html"), html);
    frame.insert(QStringLiteral("base"), baseUrl.toString(QUrl::FullyEncoded));
    send(frame);
}

void HelperWebView::runJavaScript(const QString& script)
{
    if (m_page == nullptr) {
        return;
    }
    QCborMap frame = message("js");
    frame.insert(QStringLiteral("script"), script);
    send(frame);
}

void HelperWebView::registerObject(const QString& name, QObject* object)
{
    if (name.isEmpty() || name.size() > WebHelperMessage::MaxName || object == nullptr) {
        return;
    }
    m_registrations.removeIf([&name](const Registration& registration) { return registration.name == name; });
    m_registrations.append({name, object});
    sendRegistration(m_registrations.last());
}

void HelperWebView::deregisterObject(QObject* object)
{
    for (const Registration& registration : std::as_const(m_registrations)) {
        if (registration.object == object) {
            QCborMap frame = message("deregister");
            frame.insert(QStringLiteral("name"), registration.name);
            send(frame);
        }
    }
    m_registrations.removeIf(
        [object](const Registration& registration) { return registration.object == object; });
}

void HelperWebView::setContentsSizeHandler(std::function<void(const QSizeF&)> handler)
{
    m_contentsSizeHandler = std::move(handler);
}

void HelperWebView::setFailureHandler(std::function<void()> handler)
{
    m_failureHandler = std::move(handler);
}

QObject* HelperWebView::page() const
{
    return m_page;
}

bool HelperWebView::isOffTheRecord() const
{
    return m_offTheRecord;
}

qint64 HelperWebView::processId() const
{
    return m_process != nullptr ? m_process->processId() : 0;
}

void HelperWebView::resizeEvent(QResizeEvent*)
{
    if (m_container != nullptr) {
        m_container->setGeometry(rect());
    }
    sendSize();
}

void HelperWebView::readHelper()
{
    if (!m_frames.append(m_process->readAllStandardOutput())) {
        fail(QStringLiteral("sent a frame over %1 bytes").arg(WebHelperMessage::MaxFrame));
        return;
    }
    // Out of the process's signal: a page's call may end the view.
    if (!m_framesPending) {
        m_framesPending = true;
        QMetaObject::invokeMethod(this, &HelperWebView::handleFrames, Qt::QueuedConnection);
    }
}

void HelperWebView::handleFrames()
{
    m_framesPending = false;
    const QPointer<HelperWebView> self(this);
    const QProcess* process = m_process;
    while (self != nullptr && process != nullptr && process == m_process) {
        const std::optional<QCborMap> frame = m_frames.next();
        if (!frame) {
            return;
        }
        const std::optional<WebHelperMessage> read = WebHelperMessage::read(*frame);
        if (!read) {
            // Its type only: what a page hands over stays out of the log.
            log(nullptr, LogLevel::Warn, 0, "web helper:",
                QStringLiteral("a message refused: ") +
                    frame->value(QLatin1String("t")).toString().left(WebHelperMessage::MaxName));
            continue;
        }
        handle(*read);
    }
}

void HelperWebView::handle(const WebHelperMessage& message)
{
    switch (message.kind) {
    case WebHelperMessage::Kind::Page:
        m_offTheRecord = message.offTheRecord;
        return;
    case WebHelperMessage::Kind::Url:
        m_url = message.url;
        return;
    case WebHelperMessage::Kind::Title:
        m_title = message.text;
        return;
    case WebHelperMessage::Kind::ContentsSize:
        if (m_contentsSizeHandler) {
            m_contentsSizeHandler(message.size);
        }
        return;
    case WebHelperMessage::Kind::Call:
        relayCall(message);
        return;
    case WebHelperMessage::Kind::Link:
        if (m_options && m_options->linksToBrowser && isOpenableWebLink(message.url)) {
            QDesktopServices::openUrl(message.url);
        } else {
            log(nullptr, LogLevel::Warn, 0,
                "web helper:", QStringLiteral("a link not opened: ") + message.url.scheme());
        }
        return;
    case WebHelperMessage::Kind::Closed:
        fail(QStringLiteral("its window was closed"));
        return;
    }
}

void HelperWebView::relayCall(const WebHelperMessage& message)
{
    QObject* object = nullptr;
    for (const Registration& registration : std::as_const(m_registrations)) {
        if (registration.name == message.object) {
            object = registration.object;
        }
    }
    if (object == nullptr) {
        log(nullptr, LogLevel::Warn, 0,
            "web helper:", QStringLiteral("a call of no registered object refused"));
        return;
    }
    const QMetaObject* meta = object->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (!WebHelperMessage::isRelayable(method) || QString::fromLatin1(method.name()) != message.slot ||
            method.parameterCount() != message.args.size()) {
            continue;
        }
        std::optional<QVariantList> arguments = WebHelperMessage::argumentsFor(method, message.args);
        if (!arguments) {
            break;
        }
        std::vector<void*> argv{nullptr};
        for (QVariant& argument : *arguments) {
            argv.push_back(argument.data());
        }
        QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
        return;
    }
    log(nullptr, LogLevel::Warn, 0, "web helper:",
        QStringLiteral("a call of %1.%2 with %3 arguments refused")
            .arg(message.object, message.slot.left(WebHelperMessage::MaxName))
            .arg(message.args.size()));
}

void HelperWebView::sendEmbedding()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (m_host == nullptr) {
            m_host = new QWindow;
            m_container = QWidget::createWindowContainer(m_host, this);
            m_container->setGeometry(rect());
            m_container->show();
            setFocusProxy(m_container);
        }
        QCborMap frame = message("embed");
        frame.insert(QStringLiteral("window"), qint64(m_host->winId()));
        send(frame);
    }
    send(message("show"));
}

void HelperWebView::fail(const QString& reason)
{
    log(nullptr, LogLevel::Error, 0, "web helper:", reason);
    if (m_process != nullptr) {
        QProcess* process = m_process;
        m_process = nullptr;
        process->disconnect(this);
        // Gone before the view goes: a running process is never destroyed.
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
        process->deleteLater();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_failureHandler) {
                m_failureHandler();
            }
        },
        Qt::QueuedConnection);
}

void HelperWebView::stopHelper()
{
    if (m_process == nullptr) {
        return;
    }
    QProcess* process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    // The helper ends at the end of its input; one that does not in time is killed.
    if (process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();
        if (!process->waitForFinished(EndingMs)) {
            process->kill();
            process->waitForFinished();
        }
    }
    delete process;
}

} // namespace cvd::gui
