#pragma once

#include "base/files/filetask.h"

#include <QImage>
#include <QPixmap>
#include <QSharedPointer>

namespace cvd {

namespace net {
class FileReader;
}

// A picture held in memory, written to the temporary folder and prepared as a photo before it goes.
class ImageUploadTask : public FileTask
{
public:
    // The temporary file written; empty until processed.
    const QString& path() const { return m_path; }
    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

protected:
    // The picture is copied into an image here, on the GUI thread: pixmaps stay off the worker.
    // The name starts the task's log lines.
    ImageUploadTask(base::Context* context, const QPixmap& pixmap, const char* name);

    // Saves the picture as wanted or beside it under a free name; false, failed and logged, when it cannot.
    bool save(const QString& wanted, const char* format);
    // Reads the saved file: ready when it is a photo, failed otherwise.
    void prepare();
    // The context when the task is ready; null otherwise, after telling the user of a failure.
    base::Context* readyContext(const QString& failure) const;

private:
    void logError(const char* text) const;

    const char* m_name;
    QImage m_picture;
    QString m_path;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
