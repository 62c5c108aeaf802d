#pragma once

#include "base/files/filetask.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace cvd::net {
class FileReader;
}

namespace cvd {

// Prepares one photo of a gallery on the file worker. The reader goes to the callback on the GUI
// thread, null when the file is no photo; nothing is called once the receiver is gone.
class PhotoGalleryUploadTask : public FileTask
{
public:
    using Done = std::function<void(const QSharedPointer<net::FileReader>& reader, const QString& path)>;

    PhotoGalleryUploadTask(base::Context* context, QObject* receiver, const QString& path, Done ready);

    void process() override;
    void onReady() override;

private:
    QPointer<QObject> m_receiver;
    QString m_path;
    Done m_ready;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
