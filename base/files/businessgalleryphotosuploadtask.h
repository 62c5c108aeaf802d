#pragma once

#include "base/files/filetask.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace cvd {

namespace net {
class FileReader;
}

// Photos chosen for the business profile's gallery: every file is prepared on the worker, then
// each is added to the gallery in the order chosen. One file that gives no photo fails them all.
class BusinessGalleryPhotosUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(BusinessGalleryPhotosUploadTask)

public:
    BusinessGalleryPhotosUploadTask(base::Context* context, const QStringList& paths);

    void process() override;
    void onReady() override;

    const QStringList& paths() const { return m_paths; }
    // The photos prepared, in the order of their paths; those before a failing file stay unused.
    const QList<QSharedPointer<net::FileReader>>& readers() const { return m_readers; }

private:
    QStringList m_paths;
    QList<QSharedPointer<net::FileReader>> m_readers;
};

} // namespace cvd
