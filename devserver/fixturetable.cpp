/*
 * Routes requests from the server to a handler or a list of replies chosen by constructor id.
 * Direct requests arrive through the server handler that install sets, and requests wrapped for an
 * organization through the one set in the constructor; both end in dispatch, which records the
 * request before answering it.
 */
#include "devserver/fixturetable.h"

#include "core/errorregistry.h"
#include "tl/core/cvlobject.h"
#include "tl/core/tlstream.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

// An error whose fields hold objects, answered by its constructor id and two zero units.
class ErrorObject final : public tl::core::CVLObject
{
public:
    explicit ErrorObject(quint32 typeId)
        : m_typeId(typeId)
    {}

    quint32 typeId() const override { return m_typeId; }
    // Three units of four bytes each, matching what toStream writes.
    qint32 byteSize() const override { return 12; }
    void toStream(tl::core::TLstream& stream) const override
    {
        stream << qint32(m_typeId) << qint32(0) << qint32(0);
    }
    void fromStream(tl::core::TLstream&) override {}
    QString toString() const override
    {
        return QStringLiteral("error 0x%1").arg(m_typeId, 8, 16, QLatin1Char('0'));
    }
    QString toHexString() const override { return toString(); }

private:
    quint32 m_typeId;
};

} // namespace

FixtureTable::FixtureTable(DevServer* server)
    : m_server(server)
{
    m_server->setHandler(tl::TL_invokeInOrganization::TypeId, [this](const DevServer::Call& call) {
        tl::core::TLstream& body = *call.body;
        // Reads past the wrapper's own constructor id; the organization id and the token must then
        // be read in this order to leave the cursor at the wrapped request.
        body.readOneUnit();
        const qint32 organizationId = qint32(body.readOneUnit());
        tl::core::TLstring token;
        token.fromStream(body);
        DevServer::Call inner = call;
        // Indexing looks at the wrapped constructor id without moving the cursor, so the inner
        // body still begins with it.
        inner.typeId = body[body.readCursor()];
        inner.body =
            QSharedPointer<tl::core::TLstream>::create(body.subStream(body.readCursor(), body.size()));
        // Goes straight to dispatch, so a wrapped request needs no server handler of its own and
        // one unknown to the table gets its "not supported" error.
        return dispatch(inner, organizationId);
    });
}

// Error codes are positions in the registry counted from FirstServerErrorCode; a code outside it
// gives null. The subtraction is done in 64 bits so that an extreme code can't wrap into range.
tl::Ptr<tl::core::CVLObject> FixtureTable::errorObject(qint32 errorCode)
{
    const auto errors = serverErrors();
    const qint64 index = qint64(errorCode) - FirstServerErrorCode;
    if (index < 0 || index >= qint64(errors.size())) {
        return nullptr;
    }
    const quint32 typeId = errors[size_t(index)].id;
    if (tl::Ptr<tl::core::CVLObject> error = tl::server::makeError(typeId)) {
        return error;
    }
    // Reached for errors that makeError builds no object for.
    return tl::Ptr<ErrorObject>::create(typeId);
}

void FixtureTable::install(quint32 requestTypeId)
{
    // A direct request is recorded with organization 0.
    m_server->setHandler(requestTypeId, [this](const DevServer::Call& call) { return dispatch(call, 0); });
}

void FixtureTable::setReplies(quint32 requestTypeId, QList<DevServer::Reply> replies)
{
    // dispatch prefers a handler, so one left here would hide the new replies.
    m_handlers.remove(requestTypeId);
    m_replies.insert(requestTypeId, std::move(replies));
    install(requestTypeId);
}

void FixtureTable::answer(quint32 requestTypeId, tl::Ptr<tl::core::CVLObject> object)
{
    setReplies(requestTypeId, {DevServer::Reply::result(std::move(object))});
}

void FixtureTable::fail(quint32 requestTypeId, qint32 errorCode)
{
    setReplies(requestTypeId, {DevServer::Reply::error(errorObject(errorCode))});
}

void FixtureTable::silence(quint32 requestTypeId)
{
    setReplies(requestTypeId, {DevServer::Reply::silence()});
}

void FixtureTable::setHandler(quint32 requestTypeId, DevServer::Handler handler)
{
    m_replies.remove(requestTypeId);
    m_handlers.insert(requestTypeId, std::move(handler));
    install(requestTypeId);
}

QList<quint32> FixtureTable::receivedTypeIds() const
{
    QList<quint32> ids;
    for (const Received& received : m_received) {
        ids.append(received.typeId);
    }
    return ids;
}

DevServer::Reply FixtureTable::dispatch(const DevServer::Call& call, qint32 organizationId)
{
    Received received;
    received.typeId = call.typeId;
    received.organizationId = organizationId;
    received.sessionId = call.sessionId;
    // The record gets its own stream, copied before the handler reads the call, so its cursor
    // stays at the constructor id.
    received.body = QSharedPointer<tl::core::TLstream>::create(*call.body);
    m_received.append(received);
    if (const auto handler = m_handlers.constFind(call.typeId); handler != m_handlers.cend()) {
        return (*handler)(call);
    }
    const auto replies = m_replies.find(call.typeId);
    if (replies == m_replies.end() || replies->isEmpty()) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequestFeatureNotSupported>::create());
    }
    // With replies A, B and C, the first two requests use up A and B, and every later one gets C.
    return replies->size() > 1 ? replies->takeFirst() : replies->first();
}

} // namespace cvd::devserver
