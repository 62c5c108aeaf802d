/*
 * Turns chosen paths into prepared readers and then offers or sends them. process() keeps a reader
 * for each path it could prepare and is Ready if there is at least one; onReady() names the paths
 * that are no regular files and hands the readers to a dialog or to the context's upload.
 */
#include "base/files/filesuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"
#include "core/globalconfig.h"

#include <QFileInfo>

namespace cvd {

FilesUploadTask::FilesUploadTask(base::Context* context, const base::PeerId& peer, const QStringList& paths,
                                 int mode)
    : FileTask(context)
    , m_peer(peer)
    , m_paths(paths)
    , m_mode(mode)
{
    m_readers.reserve(paths.size());
}

void FilesUploadTask::process()
{
    for (const QString& path : std::as_const(m_paths)) {
        auto reader = QSharedPointer<net::FileReader>::create(path);
        // The mode passes unchanged into FileReader: PickedAsPhotos has the value of
        // PhotoExpected, so an undecodable picture is refused there.
        if (reader->initialize(m_mode)) {
            m_readers.append(reader);
        } else {
            log(net::logcat::FileTasks, LogLevel::Error, 0,
                QStringLiteral("FilesUploadTask::process() file failed => %1").arg(path));
            if (reader->notRegularFile()) {
                m_notRegular.append(QFileInfo(path).fileName());
            }
        }
    }
    setStatus(m_readers.isEmpty() ? Failed : Ready);
}

void FilesUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    base::ApiUi* ui = base::ApiUi::instance();
    // Shown before the status is looked at, as some of the files may still go: of a document and a
    // FIFO, the FIFO is named and the document goes on.
    if (!m_notRegular.isEmpty() && ui != nullptr) {
        ui->showErrorMessage(
            tr("Not a regular file, not sent: %1").arg(m_notRegular.join(QStringLiteral(", "))), QString());
    }
    if (status() != Ready || m_readers.isEmpty()) {
        // Left out when the message above has already told the user.
        if (ui != nullptr && m_notRegular.isEmpty()) {
            ui->showErrorMessage(tr("Failed to process files."), QString());
        }
        return;
    }
    if (m_mode == PickedAsPhotos) {
        if (base::PhotoDialogs* dialogs = base::PhotoDialogs::instance()) {
            dialogs->showPhotoUpload(owner, base::PhotoDialogs::SendToChat, m_readers.first(), m_peer);
        }
        return;
    }
    if (config::hasFeature(config::Feature::MeetingDocuments)) {
        if (base::PhotoDialogs* dialogs = base::PhotoDialogs::instance()) {
            dialogs->showAttachmentTypes(owner, m_peer, m_readers);
        }
        return;
    }
    for (const auto& reader : std::as_const(m_readers)) {
        reader->setDocumentType(net::FileReader::PlainFileType);
        owner->sendUpload(m_peer, reader);
    }
}

} // namespace cvd
