#include "gui/text/textlink.h"

#include "gui/text/applinkrouter.h"
#include "gui/text/urlsetdata.h"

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
    if (!url.isValid()) {
        return false;
    }
    // The names themselves, not their CRC-32 values as the finder compares them: a made-up
    // scheme of the same value must not reach the desktop.
    const QString scheme = url.scheme().toLower();
    for (qsizetype i = 0; i < urlsetdata::SchemeNamesCount; ++i) {
        if (scheme == QLatin1String(urlsetdata::SchemeNames[i])) {
            return true;
        }
    }
    return false;
}

} // namespace cvd
