#include "devserver/business/medicalconsolestandin.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace cvd::devserver {

namespace {

constexpr const char* Prefix = "/console/";
const QStringList Sections{QStringLiteral("notes"), QStringLiteral("diagnosis"), QStringLiteral("radiology"),
                           QStringLiteral("lab-tests"), QStringLiteral("prescription")};

HttpResponse text(int status, const QByteArray& body)
{
    return {status, "text/plain; charset=utf-8", body, false};
}

QByteArray escaped(const QString& value)
{
    return value.toHtmlEscaped().toUtf8();
}

} // namespace

MedicalConsoleStandIn::MedicalConsoleStandIn()
    : m_identity(TlsIdentity::create({QStringLiteral("localhost")}, {QHostAddress::LocalHost}))
    , m_server(m_identity)
{
    m_server.setHandler([this](const HttpRequest& request) { return answer(request); });
}

bool MedicalConsoleStandIn::start()
{
    return !m_identity.isNull() && m_server.start(QHostAddress::LocalHost);
}

QString MedicalConsoleStandIn::baseUrl() const
{
    return m_server.baseUrl() + QStringLiteral("/console");
}

QString MedicalConsoleStandIn::certificateDigest() const
{
    return QString::fromLatin1(m_identity.certificate().digest(QCryptographicHash::Sha256).toHex());
}

HttpResponse MedicalConsoleStandIn::answer(const HttpRequest& request) const
{
    if (request.method != "GET") {
        return text(405, "GET only\n");
    }
    const QUrl url(QString::fromLatin1(request.target));
    const QString path = url.path();
    const QString section = path.mid(int(qstrlen(Prefix)));
    if (!path.startsWith(QLatin1String(Prefix)) || !Sections.contains(section)) {
        return text(404, "no such section\n");
    }
    const QUrlQuery query(url);
    if (query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded) != m_token) {
        return text(403, "bad token\n");
    }
    QByteArray links;
    for (const QUrl& link : m_links) {
        links += "<a target=\"_blank\" href=\"" + escaped(QString::fromLatin1(link.toEncoded())) + "\">" +
                 escaped(link.toString()) + "</a>";
    }
    const QByteArray height = QByteArray::number(LinkHeight);
    return {200, "text/html; charset=utf-8",
            "<!DOCTYPE html><html><head><title>" + escaped(section) +
                "</title><style>body{margin:0;font:14px sans-serif;color:#ddd;background:#292929}"
                "a{display:block;height:" +
                height + "px;line-height:" + height + "px;color:#8cf}</style></head><body>" + links +
                "<h1 id=\"section\">" + escaped(section) + "</h1><p id=\"visit\">Visit " +
                escaped(query.queryItemValue(QStringLiteral("visitId"), QUrl::FullyDecoded)) +
                "</p></body></html>\n",
            false};
}

} // namespace cvd::devserver
