#include "base/files/documentsuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"

namespace cvd {

DocumentsUploadTask::DocumentsUploadTask(base::Context* context, const base::PeerId& peer,
                                         const QStringList& paths, int documentType)
    : FileTask(context)
    , m_peer(peer)
    , m_paths(paths)
    , m_documentType(documentType)
{}

void DocumentsUploadTask::process()
{
    for (const QString& path : std::as_const(m_paths)) {
        auto reader = QSharedPointer<net::FileReader>::create(path);
        if (reader->initializeDocument(m_documentType)) {
            m_readers.append(reader);
        } else {
            log(net::logcat::FileTasks, LogLevel::Error, 0,
                QStringLiteral("DocumentsUploadTask::process() file failed => %1").arg(path));
        }
    }
    setStatus(m_readers.isEmpty() ? Failed : Ready);
}

void DocumentsUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process files."), QString());
        }
        return;
    }
    for (const auto& reader : std::as_const(m_readers)) {
        owner->sendUpload(m_peer, reader);
    }
}

} // namespace cvd
