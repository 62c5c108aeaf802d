#pragma once

#include "base/files/filereader.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QCryptographicHash>

// Files to upload and what the server sees of them.
namespace uploadfiles {

// Waits until the store holds every byte of the file.
inline bool uploaded(const cvd::devserver::UploadStore& store, const cvd::net::FileReader& file)
{
    return QTest::qWaitFor([&] { return store.files().value(file.localId()).isComplete(); }, ApiRig::WaitMs);
}

// Bytes that differ from part to part.
inline QByteArray pattern(qint32 size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint32 i = 0; i < size; ++i) {
        bytes[i] = char(seed + i * 7);
    }
    return bytes;
}

// A prepared photo whose local message shows a photo under the file's id.
inline QSharedPointer<cvd::net::FileReader> photoFile(qint32 size, char seed = 'a',
                                                      const QString& name = "p.jpg")
{
    auto file = QSharedPointer<cvd::net::FileReader>::create(cvd::net::FileReader::Photo, "/pictures/" + name,
                                                             pattern(size, seed));
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = file->localId();
    photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    file->setPhoto(photo);
    return file;
}

// The input file of the sent media, as it goes on the wire.
inline QByteArray inputFileBytes(const cvd::net::FileReader& file, qint32 parts)
{
    const QByteArray md5 = QCryptographicHash::hash(file.bytes(), QCryptographicHash::Md5);
    return wire::le32(0x4615b139) + wire::le64(quint64(file.localId())) + wire::le32(quint32(parts)) +
           wire::str(file.fileName().toUtf8()) + wire::str(md5);
}

// The contents of the messages that reached the server since the mark and carry the file.
inline QList<QByteArray> sentWith(const ApiRig& rig, int mark, const cvd::net::FileReader& file)
{
    QList<QByteArray> contents;
    for (const auto& received : rig.arrived(tl::messages::TLPSendMessage::TypeId, mark)) {
        // Constructor id and the input chat come first.
        const QByteArray content = ApiRig::bytesOf(received, 1 << 20).mid(12);
        if (content.contains(wire::le32(0x4615b139) + wire::le64(quint64(file.localId())))) {
            contents.append(content);
        }
    }
    return contents;
}

// Waits for the message that carries the file.
inline QByteArray messageWith(const ApiRig& rig, int mark, const cvd::net::FileReader& file)
{
    if (!QTest::qWaitFor([&] { return !sentWith(rig, mark, file).isEmpty(); }, ApiRig::WaitMs)) {
        return QByteArray("nothing arrived");
    }
    return sentWith(rig, mark, file).first();
}

} // namespace uploadfiles
