/*
 * Links an upload with the media registered in the model: one function finds the media by file id,
 * the other files a message under a photo without a double entry.
 */
#include "base/context/uploadmedia.h"

#include "base/context/contextmodel.h"
#include "base/files/filereader.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVMediaData* findUploadMedia(const ContextModel* model, qint32 kind, qint64 fileId)
{
    switch (kind) {
    case net::FileReader::Photo:
        return model->photo(fileId);
    case net::FileReader::Audio:
        return model->audio(fileId);
    // A kind that is neither photo nor audio is looked up as a document.
    default:
        return model->document(fileId);
    }
}

void attachUploadPhoto(ContextModel* model, HistoryMessage* message, const tl::Ptr<tl::TLPhoto>& photo)
{
    CVPhotoMedia* media = model->addPhoto(photo);
    if (media == nullptr) {
        return;
    }
    bool attached = false;
    model->forEachMessageOfMedia(
        media, [&attached, message](HistoryMessage* other) { attached = attached || other == message; });
    // Attached after the walk, so the list of messages does not change while it is visited.
    if (!attached) {
        model->attachMessageToMedia(media, message);
    }
}

} // namespace cvd::base
