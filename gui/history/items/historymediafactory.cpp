/*
 * Chooses the item class for a message by testing its media object's type first and its other
 * contents afterwards. The first match wins, so a message that carries several kinds of content
 * gets one item.
 */
#include "gui/history/items/historymediafactory.h"

#include "base/history/historymessage.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvwebpagemedia.h"
#include "gui/history/items/historyaudio.h"
#include "gui/history/items/historycontact.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historygeopoint.h"
#include "gui/history/items/historygiphy.h"
#include "gui/history/items/historyinlinechoice.h"
#include "gui/history/items/historylongmessage.h"
#include "gui/history/items/historyphoto.h"
#include "gui/history/items/historyphotogallery.h"
#include "gui/history/items/historywebpage.h"

namespace cvd::gui {

std::unique_ptr<HistoryMedia> createHistoryMedia(const base::HistoryMessage& message)
{
    base::CVMedia* media = message.media();
    // dynamic_cast of a null pointer gives null, so a message without a media object fails each of
    // these casts and goes on to the gallery, contact, location and choice tests.
    if (auto* photo = dynamic_cast<base::CVPhotoMedia*>(media)) {
        return std::make_unique<HistoryPhoto>(photo);
    }
    if (auto* document = dynamic_cast<base::CVDocumentMedia*>(media)) {
        // The text preview alone decides between the two document items: any non-empty preview
        // gives the long message, and other documents become a HistoryDocument.
        if (!document->textPreview().isEmpty()) {
            return std::make_unique<HistoryLongMessage>(document);
        }
        return std::make_unique<HistoryDocument>(document);
    }
    if (auto* audio = dynamic_cast<base::CVAudioMedia*>(media)) {
        return std::make_unique<HistoryAudio>(audio);
    }
    if (auto* giphy = dynamic_cast<base::CVGiphyMedia*>(media)) {
        return std::make_unique<HistoryGiphy>(giphy);
    }
    if (auto* page = dynamic_cast<base::CVWebpageMedia*>(media)) {
        return std::make_unique<HistoryWebpage>(page);
    }
    if (!message.galleryPhotos().isEmpty()) {
        return std::make_unique<HistoryPhotoGallery>(message.galleryPhotos());
    }
    if (const auto& contact = message.contact()) {
        // The contact, like the location and the choice below, is handed over by value or field
        // and involves no media object.
        return std::make_unique<HistoryContact>(contact->userId, contact->firstName, contact->lastName,
                                                contact->phoneNumber, contact->email);
    }
    if (const auto& point = message.geoPoint()) {
        return std::make_unique<HistoryGeoPoint>(point->latitude, point->longitude);
    }
    if (const auto& choice = message.inlineChoice()) {
        return std::make_unique<HistoryInlineChoice>(*choice);
    }
    // The view takes null as a message with no media item.
    return nullptr;
}

} // namespace cvd::gui
