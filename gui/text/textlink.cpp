#include "gui/text/textlink.h"

#include "gui/text/applinkrouter.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace cvd {

namespace {

// The text parsed, encoded and parsed again, so that the display form and the target agree.
QUrl normalizedUrl(const QString& text)
{
    const QUrl first(text, QUrl::TolerantMode);
    if (!first.isValid()) {
        return QUrl();
    }
    return QUrl(QString::fromUtf8(first.toEncoded(QUrl::FullyEncoded)), QUrl::TolerantMode);
}

} // namespace

TextLink::TextLink(const QString& text, bool fullyShown)
    : m_text(text)
    , m_fullyShown(fullyShown)
{
    const QUrl url = normalizedUrl(text);
    m_displayText = url.isValid() ? url.toDisplayString() : text;
}

QString TextLink::target() const
{
    static const QRegularExpression schemePrefix(QStringLiteral("^[a-zA-Z]+://"));
    const QUrl url = normalizedUrl(m_text);
    const QString result = url.isValid() ? QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded)) : m_text;
    if (schemePrefix.match(result).hasMatch()) {
        return result;
    }
    return QStringLiteral("http://") + result;
}

void TextLink::open(qint32 button)
{
    if (!isActingButton(button)) {
        return;
    }
    const QString address = target();
    AppLinkRouter* router = AppLinkRouter::current();
    if (router != nullptr && router->route(address)) {
        return;
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (isDirectlyOpened(url)) {
        QDesktopServices::openUrl(url);
    }
}

bool TextLink::isDirectlyOpened(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("ftp"));
}

} // namespace cvd
