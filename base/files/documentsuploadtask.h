#pragma once

#include "base/files/filetask.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace cvd {

namespace net {
class FileReader;
}

// Files sent to a chat as documents of one document type; the files that cannot be read are only
// logged, the others are sent in their order.
class DocumentsUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(DocumentsUploadTask)

public:
    DocumentsUploadTask(base::Context* context, const base::PeerId& peer, const QStringList& paths,
                        int documentType);

    void process() override;
    void onReady() override;

    const QList<QSharedPointer<net::FileReader>>& readers() const { return m_readers; }

private:
    base::PeerId m_peer;
    QStringList m_paths;
    int m_documentType;
    QList<QSharedPointer<net::FileReader>> m_readers;
    // The names of the paths refused as no regular file (a FIFO, a device).
    QStringList m_notRegular;
};

} // namespace cvd
