#pragma once

#include "base/files/filetask.h"

#include <QImage>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>

namespace cvd {

namespace net {
class FileReader;
}

// A picture prepared into a photo on the worker, from its file or from a picture held in memory
// (written to the temporary folder first); what follows is the kind's own.
class PhotoUploadTask : public FileTask
{
public:
    PhotoUploadTask(base::Context* context, const QString& path);
    // The picture is copied into an image here, on the GUI thread: pixmaps stay off the worker.
    PhotoUploadTask(base::Context* context, const QPixmap& pixmap);

    void process() override;

    // The file read; for a picture held in memory the temporary file written, once processed.
    const QString& path() const { return m_path; }
    // Null until processed.
    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

private:
    QImage m_picture;
    QString m_path;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
