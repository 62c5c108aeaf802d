#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QtGlobal>

namespace tl {
class TLPhoto;
}

namespace cvd::base {

class CVMediaData;
class ContextModel;
class HistoryMessage;

// The registered media of an uploading file, looked up by its file id.
CVMediaData* findUploadMedia(const ContextModel* model, qint32 kind, qint64 fileId);
// Registers the photo and files the message under it, once: a gallery message shows several
// photos, and its own media slot holds none of them.
void attachUploadPhoto(ContextModel* model, HistoryMessage* message, const tl::Ptr<tl::TLPhoto>& photo);

} // namespace cvd::base
