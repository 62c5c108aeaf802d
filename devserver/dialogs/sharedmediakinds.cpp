/*
 * Decides whether a message belongs in a shared-media list. A caller takes the media out with
 * mediaOf and hands it to isMediaOfType, which accepts the null that mediaOf may return. Most
 * kinds are settled by comparing type ids; photos and documents also look inside the document.
 */
#include "devserver/dialogs/sharedmediakinds.h"

#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

// The media field belongs to each concrete class, so every kind that has one needs its own cast.
// Other messages give null.
tl::Ptr<tl::TLMessageMedia> mediaOf(const tl::TLMessage& message)
{
    if (const auto* plain = dynamic_cast<const tl::TL_message*>(&message)) {
        return plain->media;
    }
    if (const auto* reply = dynamic_cast<const tl::TL_messageReply*>(&message)) {
        return reply->media;
    }
    if (const auto* forwarded = dynamic_cast<const tl::TL_messageForwarded*>(&message)) {
        return forwarded->media;
    }
    return {};
}

namespace {

// Null at either level, or a document of another class, comes out as null, since dynamic_cast
// passes null through.
const tl::TL_document* documentOf(const tl::TLMessageMedia* media)
{
    const auto* document = dynamic_cast<const tl::TL_messageMediaDocument*>(media);
    return document != nullptr ? dynamic_cast<const tl::TL_document*>(document->document.get()) : nullptr;
}

// Goes by the MIME type and not the document type: both video/mp4 and VIDEO/MP4 count.
bool isVideo(const tl::TL_document* document)
{
    return document != nullptr &&
           document->mimeType.toQString().startsWith(QLatin1String("video/"), Qt::CaseInsensitive);
}

} // namespace

bool isMediaOfType(const tl::TLMessageMedia* media, const tl::conversation::TLInputMediaType& type)
{
    if (media == nullptr) {
        return false;
    }
    switch (type.typeId()) {
    case tl::conversation::TL_inputMediaTypePhoto::TypeId:
        // The chat's photos and videos.
        return media->typeId() == tl::TL_messageMediaPhoto::TypeId ||
               media->typeId() == tl::TL_messageMediaPhotoGallery::TypeId || isVideo(documentOf(media));
    case tl::conversation::TL_inputMediaTypeDocument::TypeId: {
        const tl::TL_document* object = documentOf(media);
        // The cast holds because the case has already matched the type id. Document types are
        // compared by id only, and a missing one on either side is no match.
        const auto& wanted = static_cast<const tl::conversation::TL_inputMediaTypeDocument&>(type).doctype;
        return object != nullptr && object->doctype && wanted &&
               object->doctype->typeId() == wanted->typeId();
    }
    case tl::conversation::TL_inputMediaTypeAudio::TypeId:
        return media->typeId() == tl::TL_messageMediaAudio::TypeId;
    case tl::conversation::TL_inputMediaTypeWebPage::TypeId:
        return media->typeId() == tl::TL_messageMediaWebPage::TypeId;
    case tl::conversation::TL_inputMediaTypeContact::TypeId:
        return media->typeId() == tl::TL_messageMediaContact::TypeId;
    case tl::conversation::TL_inputMediaTypeGif::TypeId:
        return media->typeId() == tl::TL_messageMediaGiphy::TypeId;
    case tl::conversation::TL_inputMediaTypeGeoPoint::TypeId:
        return media->typeId() == tl::TL_messageMediaGeo::TypeId;
    default:
        return false;
    }
}

} // namespace cvd::devserver
