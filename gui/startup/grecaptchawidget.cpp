/*
 * Runs an invisible captcha in a web view and turns what the page reports into signals. The
 * constructor registers the channel object and then loads a page built from the configured key and
 * script address. Once the page has rendered the check it reports back, which sets m_loaded;
 * execute() and reset() do nothing before that. A failure of the view clears the flag, so retry()
 * loads the page again.
 */
#include "gui/startup/grecaptchawidget.h"

#include "core/deploymentsettings.h"
#include "core/environment.h"
#include "gui/startup/recaptchachannel.h"
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"

#include <QRegularExpression>

namespace cvd::gui {

namespace {

constexpr int ResetDelayMs = 2000;
// Has to match the name the page's script looks up in channel.objects.
constexpr const char* ChannelName = "grWidget";

// The check is rendered inside the channel's callback, so grWidget is set before any result can be
// reported. %0 and %1 are filled in by pageHtml().
constexpr const char* PageTemplate = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title></title>
<style>
.full-screen { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
.center { position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%); }
</style>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<script>
var grWidget = null;
function onloadCallback() {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    grWidget = channel.objects.grWidget;
    grecaptcha.render("recaptcha", { sitekey: "%0", callback: onChallengeDone,
      "expired-callback": onChallengeExpired, "error-callback": onChallengeError,
      size: "invisible", badge: "inline" });
    grWidget.onGrLoaded();
  });
}
function onChallengeDone(token) { grecaptcha.reset(); grWidget.onGrFinish(token); }
function onChallengeError() { grWidget.onGrError(); }
function onChallengeExpired() { grecaptcha.reset(); grWidget.onGrExpired(); }
function onOutsideClick() { if (grWidget) { grWidget.onGrOutsideClick(); } }
</script>
<script src="%1/recaptcha/api.js?onload=onloadCallback&hl=en" async defer></script>
</head>
<body><div class="full-screen" onclick="onOutsideClick()"><div id="recaptcha" class="center" onclick="onOutsideClick()"></div></div></body>
</html>
)html";

} // namespace

QString GRecaptchaWidget::pageHtml(const QString& siteKey, const QString& scriptBaseUrl)
{
    // The key goes into the page's script: only the characters a key has.
    static const QRegularExpression keyPattern(QStringLiteral("^[A-Za-z0-9_-]{40}$"));
    if (!keyPattern.match(siteKey).hasMatch()) {
        return QString();
    }
    const QUrl base(scriptBaseUrl);
    // The script's path and query are appended to this address, so a query already in it would
    // swallow them.
    if (!base.isValid() || base.scheme() != QLatin1String("https") || !base.query().isEmpty()) {
        return QString();
    }
    QString html = QString::fromLatin1(PageTemplate);
    // The key pattern admits no percent sign, so the second replacement can't hit text that came
    // from the key.
    html.replace(QLatin1String("%0"), siteKey);
    // A path ending in /a/ is cut to /a, which gives /a/recaptcha/api.js without a double slash.
    // Escaping keeps the address inside its quoted attribute.
    html.replace(QLatin1String("%1"), base.toString(QUrl::StripTrailingSlash).toHtmlEscaped());
    return html;
}

GRecaptchaWidget::GRecaptchaWidget(QWidget* parent)
    : CVWidget(parent)
    , m_view(WebViewFactory::create(this))
    , m_channel(new RecaptchaChannel(this))
{
    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(ResetDelayMs);
    connect(&m_resetTimer, &QTimer::timeout, this, [this] {
        m_resetTimer.stop();
        reset();
    });
    if (m_view != nullptr) {
        const config::DeploymentSettings settings = config::DeploymentSettings::current();
        m_view->newPage({settings.pinnedCertificates, true});
        // Registered before load(), so the object is there when the page's script connects.
        m_view->registerObject(QString::fromLatin1(ChannelName), m_channel);
        m_view->setContentsSizeHandler([this](const QSizeF& size) { emit contentsResized(size); });
        // The page is gone: the check starts over with the next try.
        m_view->setFailureHandler([this] {
            m_loaded = false;
            emit error();
        });
    }
    load();
}

void GRecaptchaWidget::load()
{
    const QString html =
        m_view != nullptr
            ? pageHtml(config::recaptchaSiteKey(), config::DeploymentSettings::current().recaptchaScriptUrl)
            : QString();
    // The signal is queued because load() also runs in the constructor, before the creator can
    // connect to it.
    if (html.isEmpty()) {
        // Without a page, or with a key or script refused, there is no check to pass.
        QMetaObject::invokeMethod(this, &GRecaptchaWidget::error, Qt::QueuedConnection);
        return;
    }
    m_view->setHtml(html, QUrl(config::webBaseUrl()));
}

void GRecaptchaWidget::retry()
{
    if (m_loaded) {
        reset();
    } else {
        load();
    }
}

GRecaptchaWidget::~GRecaptchaWidget()
{
    // Runs before the base class deletes the child objects, so the channel object can still be
    // taken off the view.
    if (m_view != nullptr) {
        m_view->deregisterObject(m_channel);
    }
}

void GRecaptchaWidget::execute()
{
    // Ignored while a reset is pending after a resize, as that reset would discard the challenge
    // just started. m_view isn't checked here or in reset(), so m_loaded may be true only when
    // there is a view.
    if (m_loaded && !m_resetTimer.isActive()) {
        m_view->runJavaScript(QStringLiteral("grecaptcha.execute();"));
    }
}

void GRecaptchaWidget::reset()
{
    if (m_loaded) {
        m_view->runJavaScript(QStringLiteral("grecaptcha.reset();"));
    }
}

void GRecaptchaWidget::onGrLoaded()
{
    m_loaded = true;
    emit loaded();
}

void GRecaptchaWidget::onGrFinish(const QString& token)
{
    // The page has already reset the check by now, so another execute() can follow.
    emit finished(token);
}

void GRecaptchaWidget::onGrError()
{
    // m_loaded stays as it was, so after an error from a rendered check retry() resets it and
    // doesn't reload the page.
    emit error();
}

// Nothing to do: the page resets the check itself before it reports the expiry.
void GRecaptchaWidget::onGrExpired() {}

void GRecaptchaWidget::onGrOutsideClick()
{
    execute();
}

void GRecaptchaWidget::resizeEvent(QResizeEvent*)
{
    if (m_view != nullptr) {
        m_view->setGeometry(rect());
    }
    if (m_loaded) {
        // Each resize restarts the delay, so a drag causes one reset: with resizes at 0 and 1500
        // ms it comes at 3500 ms.
        m_resetTimer.start();
    }
}

} // namespace cvd::gui
