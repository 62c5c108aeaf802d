/*
 * Wraps recorded audio bytes in a FileReader as a voice message and sends it to one chat: process
 * prepares the reader and records the outcome in the status, which onReady checks before it sends
 * or reports.
 */
#include "base/files/audiouploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"

namespace cvd {

AudioUploadTask::AudioUploadTask(base::Context* context, const base::PeerId& peer, const QByteArray& data,
                                 qint64 durationMs)
    : FileTask(context)
    , m_peer(peer)
    , m_data(data)
    , m_duration(durationMs)
{}

void AudioUploadTask::process()
{
    // The path is empty because the audio comes from m_data, not from a file on disk.
    m_reader = QSharedPointer<net::FileReader>::create(QString());
    if (m_reader->initializeVoice(m_data, m_duration)) {
        setStatus(Ready);
        return;
    }
    log(net::logcat::FileTasks, LogLevel::Error, 0, "AudioUploadTask::process() failed");
    setStatus(Failed);
}

void AudioUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process audio."), QString());
        }
        return;
    }
    owner->sendUpload(m_peer, m_reader);
}

} // namespace cvd
