#pragma once

#include "devserver/discovery/httpsstandin.h"

#include <QList>
#include <QObject>

namespace cvd::devserver {

// The collector of crash dumps and logs on a loopback address: multipart POSTs to "/add_dmp" and
// "/add_log", each recorded with its parts and answered 200 or with the status set for it.
class CollectorStandIn : public QObject
{
    Q_OBJECT

public:
    struct Part
    {
        // The Content-Disposition and Content-Type headers as sent, and the body.
        QByteArray disposition;
        QByteArray contentType;
        QByteArray body;
    };

    struct Upload
    {
        QByteArray path;
        QList<Part> parts;
    };

    explicit CollectorStandIn(TlsIdentity identity, QObject* parent = nullptr);

    bool start(const QHostAddress& address, quint16 port = 0);
    QString baseUrl() const { return m_server.baseUrl(); }

    // Statuses of the coming uploads in order; the uploads after them are answered 200.
    void setStatuses(QList<int> statuses) { m_statuses = std::move(statuses); }
    const QList<Upload>& uploads() const { return m_uploads; }

    // The parts of a multipart/form-data body; empty when the body is not one.
    static QList<Part> parseForm(const QByteArray& contentType, const QByteArray& body);

private:
    HttpResponse handle(const HttpRequest& request);

    HttpsStandIn m_server;
    QList<int> m_statuses;
    QList<Upload> m_uploads;
};

} // namespace cvd::devserver
