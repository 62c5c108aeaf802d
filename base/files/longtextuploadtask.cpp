/*
 * Turns a text into an upload in two steps: process() has a reader build the document from the
 * text, and onReady() sends that reader to the peer or shows an error. The status set in the first
 * step decides the second.
 */
#include "base/files/longtextuploadtask.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"

namespace cvd {

LongTextUploadTask::LongTextUploadTask(base::Context* context, const base::PeerId& peer, const QString& text)
    : FileTask(context)
    , m_peer(peer)
    , m_text(text)
{}

void LongTextUploadTask::process()
{
    // The path is empty because the content comes from m_text, not from a file.
    m_reader = QSharedPointer<net::FileReader>::create(QString());
    if (m_reader->initializeLongText(m_text)) {
        setStatus(Ready);
        return;
    }
    log(net::logcat::FileTasks, LogLevel::Error, 0, "LongTextUploadTask::process() failed");
    setStatus(Failed);
}

void LongTextUploadTask::onReady()
{
    base::Context* owner = context();
    if (owner == nullptr) {
        return;
    }
    if (status() != Ready) {
        if (base::ApiUi* ui = base::ApiUi::instance()) {
            ui->showErrorMessage(tr("Failed to process long text."), QString());
        }
        return;
    }
    owner->sendUpload(m_peer, m_reader);
}

} // namespace cvd
