#include "base/files/photogalleryuploadtask.h"

#include "base/files/filereader.h"
#include "base/files/logcategories.h"
#include "core/applog.h"

namespace cvd {

namespace {

// The mode in which a picked file is read as a photo.
constexpr int PickedAsPhotos = 1;

} // namespace

PhotoGalleryUploadTask::PhotoGalleryUploadTask(base::Context* context, QObject* receiver, const QString& path,
                                               Done ready)
    : FileTask(context)
    , m_receiver(receiver)
    , m_path(path)
    , m_ready(std::move(ready))
{}

void PhotoGalleryUploadTask::process()
{
    auto reader = QSharedPointer<net::FileReader>::create(m_path);
    if (!reader->initialize(PickedAsPhotos) || reader->kind() != net::FileReader::Photo) {
        log(net::logcat::FileTasks, LogLevel::Error, 0, "PhotoUploadTask::process() failed");
        setStatus(Failed);
        return;
    }
    m_reader = reader;
    setStatus(Ready);
}

void PhotoGalleryUploadTask::onReady()
{
    // The dialog may have closed while the file was prepared.
    if (m_receiver.isNull() || context() == nullptr) {
        return;
    }
    m_ready(status() == Ready ? m_reader : QSharedPointer<net::FileReader>(), m_path);
}

} // namespace cvd
