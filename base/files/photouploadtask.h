#pragma once

#include "base/files/filetask.h"

#include <QSharedPointer>
#include <QString>

namespace cvd {

namespace net {
class FileReader;
}

// A picture file prepared into a photo on the worker; what follows is the kind's own.
class PhotoUploadTask : public FileTask
{
public:
    PhotoUploadTask(base::Context* context, const QString& path);

    void process() override;

    const QString& path() const { return m_path; }
    // Null until processed, and when the file gave no photo.
    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

private:
    QString m_path;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
