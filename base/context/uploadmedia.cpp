#include "base/context/uploadmedia.h"

#include "base/context/contextmodel.h"
#include "base/files/filereader.h"
#include "base/objects/cvphotomedia.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVMediaData* findUploadMedia(const ContextModel* model, qint32 kind, qint64 fileId)
{
    return kind == net::FileReader::Photo ? model->photo(fileId) : nullptr;
}

void attachUploadPhoto(ContextModel* model, HistoryMessage* message, const QSharedPointer<tl::TLPhoto>& photo)
{
    CVPhotoMedia* media = model->addPhoto(photo);
    if (media == nullptr) {
        return;
    }
    bool attached = false;
    model->forEachMessageOfMedia(
        media, [&attached, message](HistoryMessage* other) { attached = attached || other == message; });
    if (!attached) {
        model->attachMessageToMedia(media, message);
    }
}

void attachUploadMedia(ContextModel* model, HistoryMessage* message, const net::FileReader& file)
{
    if (file.kind() != net::FileReader::Photo) {
        return;
    }
    const QSharedPointer<tl::TLMessageMedia> shown = file.messageMedia();
    const auto* media = shown->asMessageMediaPhoto();
    attachUploadPhoto(model, message, media != nullptr && media->photo ? media->photo : file.photo());
}

} // namespace cvd::base
