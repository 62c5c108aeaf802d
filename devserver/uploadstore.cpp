#include "devserver/uploadstore.h"

#include "core/errorregistry.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

QByteArray UploadStore::File::bytes() const
{
    QByteArray all;
    for (const QByteArray& part : parts) {
        all += part;
    }
    return all;
}

UploadStore::UploadStore(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::storage::TLPInitUpload::TypeId, [this](const DevServer::Call& call) {
        tl::storage::TLPInitUpload request;
        tl::server::read(*call.body, request);
        const qint64 id = request.fileId.value;
        const QString event = QStringLiteral("init %1").arg(id);
        if (DevServer::Reply fault = takeFault(id, InitRequest, event);
            fault.kind != DevServer::Reply::Result) {
            return fault;
        }
        File& file = m_files[id];
        file = File();
        file.totalSize = request.totalSize.value;
        file.partSize = request.partSize.value;
        return DevServer::Reply::result(QSharedPointer<tl::CVL_void>::create());
    });
    fixtures->setHandler(tl::storage::TLPSaveFilePart::TypeId, [this](const DevServer::Call& call) {
        tl::storage::TLPSaveFilePart request;
        tl::server::read(*call.body, request);
        const qint64 id = request.fileId.value;
        const qint32 part = request.filePart.value;
        const QString event = QStringLiteral("part %1 %2").arg(id).arg(part);
        if (DevServer::Reply fault = takeFault(id, part, event); fault.kind != DevServer::Reply::Result) {
            return fault;
        }
        if (!m_files.contains(id)) {
            return DevServer::Reply::error(FixtureTable::errorObject(
                errorCodeForTypeId(tl::TL_errorBadRequestUploadNotInitialized::TypeId)));
        }
        m_files[id].parts.insert(part, request.bytes.toByteArray());
        return DevServer::Reply::result(QSharedPointer<tl::CVL_void>::create());
    });
}

void UploadStore::hold(qint64 fileId, qint32 part)
{
    m_held.insert({fileId, part});
}

void UploadStore::fail(qint64 fileId, qint32 part, qint32 errorCode, int times)
{
    m_faults.set({fileId, part}, errorCode, times);
}

DevServer::Reply UploadStore::takeFault(qint64 fileId, qint32 part, const QString& event)
{
    if (m_held.contains({fileId, part})) {
        m_events.append(QStringLiteral("held ") + event);
        return DevServer::Reply::silence();
    }
    return m_faults.take({fileId, part}, event, m_events);
}

} // namespace cvd::devserver
