#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>

namespace cvd::devserver {

// Answers requests from a table of replies by request constructor id: schema objects, error
// objects or nothing, used in order with the last one kept for later requests. Requests made
// inside an organization are answered by the request they wrap. Every request is written down.
class FixtureTable
{
public:
    struct Received
    {
        quint32 typeId = 0;
        qint32 organizationId = 0;
        qint64 sessionId = 0;
        // The request's body with the cursor at its constructor id.
        QSharedPointer<tl::core::TLstream> body;
    };

    explicit FixtureTable(DevServer* server);

    void setReplies(quint32 requestTypeId, QList<DevServer::Reply> replies);
    void answer(quint32 requestTypeId, tl::Ptr<tl::core::CVLObject> object);
    // The error object of the error registry's code, its fields empty.
    void fail(quint32 requestTypeId, qint32 errorCode);
    void silence(quint32 requestTypeId);
    // A handler that looks at the request instead of a fixed reply.
    void setHandler(quint32 requestTypeId, DevServer::Handler handler);

    const QList<Received>& received() const { return m_received; }
    QList<quint32> receivedTypeIds() const;

    static tl::Ptr<tl::core::CVLObject> errorObject(qint32 errorCode);

private:
    DevServer::Reply dispatch(const DevServer::Call& call, qint32 organizationId);
    void install(quint32 requestTypeId);

    DevServer* m_server;
    QMap<quint32, QList<DevServer::Reply>> m_replies;
    QMap<quint32, DevServer::Handler> m_handlers;
    QList<Received> m_received;
};

} // namespace cvd::devserver
