#pragma once

#include "base/files/filetask.h"
#include "base/objects/peerid.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSharedPointer>

namespace cvd {

namespace net {
class FileReader;
}

// A recorded voice message for a chat, prepared from its bytes in memory.
class AudioUploadTask : public FileTask
{
    Q_DECLARE_TR_FUNCTIONS(AudioUploadTask)

public:
    AudioUploadTask(base::Context* context, const base::PeerId& peer, const QByteArray& data,
                    qint64 durationMs);

    void process() override;
    void onReady() override;

    const QSharedPointer<net::FileReader>& reader() const { return m_reader; }

private:
    base::PeerId m_peer;
    QByteArray m_data;
    qint64 m_duration;
    QSharedPointer<net::FileReader> m_reader;
};

} // namespace cvd
