#pragma once

#include <QSharedPointer>
#include <QtGlobal>

namespace tl {
class TLPhoto;
}

namespace cvd::net {
class FileReader;
}

namespace cvd::base {

class CVMediaData;
class ContextModel;
class HistoryMessage;

// The registered media of an uploading file, looked up by its file id. The registry keeps
// photos by id; documents and audio are not registered there yet, so only photos are found.
CVMediaData* findUploadMedia(const ContextModel* model, qint32 kind, qint64 fileId);
// Registers the photo and files the message under it, once.
void attachUploadPhoto(ContextModel* model, HistoryMessage* message,
                       const QSharedPointer<tl::TLPhoto>& photo);
// Files a local message under the media its file shows.
void attachUploadMedia(ContextModel* model, HistoryMessage* message, const net::FileReader& file);

} // namespace cvd::base
