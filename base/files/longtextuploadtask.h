#pragma once

#include "base/files/filetask.h"
#include "base/objects/peerid.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

namespace cvd {

namespace net {
class FileReader;
}

// A message text too long for one message, sent to a chat as a text document.
class LongTextUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(LongTextUploadTask)

public:
    LongTextUploadTask(base::Context* context, const base::PeerId& peer, const QString& text);

    void process() override;
    void onReady() override;

    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

private:
    base::PeerId m_peer;
    QString m_text;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
