/*
 * Prepares the chosen files as documents and sends the ones that succeeded to one chat. process
 * puts the prepared files into m_readers and the names of those that are no regular files into
 * m_notRegular; onReady first reports the refused names and then sends the readers. One usable
 * file is enough for the Ready status.
 */
#include "base/files/documentsuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"

#include <QFileInfo>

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
            if (reader->notRegularFile()) {
                m_notRegular.append(QFileInfo(path).fileName());
            }
        }
    }
    // Three paths of which one fails still give Ready with two readers; an empty path list gives
    // Failed.
    setStatus(m_readers.isEmpty() ? Failed : Ready);
}

void DocumentsUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    base::ApiUi* ui = base::ApiUi::instance();
    if (!m_notRegular.isEmpty() && ui != nullptr) {
        ui->showErrorMessage(
            tr("Not a regular file, not sent: %1").arg(m_notRegular.join(QStringLiteral(", "))), QString());
    }
    if (status() != Ready) {
        // With refused names the message above has already explained the failure, so a second one
        // is left out.
        if (ui != nullptr && m_notRegular.isEmpty()) {
            ui->showErrorMessage(tr("Failed to process files."), QString());
        }
        return;
    }
    for (const auto& reader : std::as_const(m_readers)) {
        owner->sendUpload(m_peer, reader);
    }
}

} // namespace cvd
