/*
 * Builds one chat message from a schema object and keeps its text, flags, reply link, reactions
 * and media in step with the registry behind the history's model. The server constructor fills the
 * common fields, then lets the concrete message kind supply the rest. Media is either a registered
 * object in m_media or data held in the message itself, and setMediaFromTL switches between the
 * two. Media and reply links are filed in the model under this message's pointer, so setMedia,
 * setGalleryPhotos and setReplyTo undo the old entry before making a new one.
 */
#include "base/history/historymessage.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/textcut.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvmediadata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvwebpagemedia.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"
#include "tl/generated/ui.h"

#include <algorithm>

namespace cvd::base {

namespace {

QString plainText(const tl::Ptr<tl::messages::TLRichText>& text)
{
    const auto* rich = text ? text->asRichText() : nullptr;
    return rich != nullptr ? rich->text.toQString() : QString();
}

bool isMedia(const tl::Ptr<tl::TLMessageMedia>& media)
{
    return media && media->typeId() != tl::TL_messageMediaEmpty::TypeId;
}

// Only ordinary buttons and those that open an anonymous chat send their id.
QString buttonValue(const tl::Ptr<tl::ui::TLButton>& button)
{
    if (const auto* ordinary = button->asButtonOrdinary()) {
        return QString::number(ordinary->id.value);
    }
    if (const auto* anonymous = button->asButtonCreateAnonymousChatInPrivate()) {
        return QString::number(anonymous->id.value);
    }
    return {};
}

// The object must not be null: setMediaFromTL returns early on null, and updateMediaFromServer
// gets here after isMedia. A keyboard or multiple choice whose inner object is missing yields a
// choice without buttons, while nullopt means the media is of another kind.
std::optional<InlineChoice> inlineChoiceFromTL(const tl::Ptr<tl::TLMessageMedia>& object)
{
    if (const auto* media = object->asMessageMediaKeyboard()) {
        InlineChoice choice{InlineChoice::Keyboard, {}};
        if (media->keyboard) {
            for (const auto& row : media->keyboard->buttonsRows) {
                if (!row) {
                    continue;
                }
                // Marks the button that starts a row, so the flat list keeps the row layout. It is
                // cleared once a button has been added, so a null entry does not use it up: rows
                // [null, A, B] and [C] give A true, B false, C true.
                bool first = true;
                for (const auto& button : row->buttons) {
                    if (button) {
                        choice.buttons.append({buttonValue(button), button->label.toQString(), first});
                        first = false;
                    }
                }
            }
        }
        return choice;
    }
    if (const auto* media = object->asMessageMediaMultiChoice()) {
        InlineChoice choice{InlineChoice::MultiChoice, {}};
        if (media->choice) {
            for (const auto& item : media->choice->items) {
                if (item) {
                    choice.buttons.append({item->id.toQString(), item->title.toQString(), false});
                }
            }
        }
        return choice;
    }
    return std::nullopt;
}

// The kind of shared media a message with the media counts as; documents are all files.
std::optional<SharedMediaType> sharedMediaTypeOf(const tl::TLMessageMedia* media)
{
    if (media == nullptr) {
        return std::nullopt;
    }
    switch (media->typeId()) {
    case tl::TL_messageMediaPhoto::TypeId:
        return SharedMediaType::Photos;
    case tl::TL_messageMediaPhotoGallery::TypeId:
        if (static_cast<const tl::TL_messageMediaPhotoGallery*>(media)->photos.isEmpty()) {
            return std::nullopt;
        }
        return SharedMediaType::Photos;
    case tl::TL_messageMediaDocument::TypeId:
        return SharedMediaType::Files;
    case tl::TL_messageMediaAudio::TypeId:
        return SharedMediaType::VoiceMessages;
    case tl::TL_messageMediaGiphy::TypeId:
        return SharedMediaType::Gifs;
    case tl::TL_messageMediaWebPage::TypeId:
        return SharedMediaType::WebLinks;
    case tl::TL_messageMediaContact::TypeId:
        return SharedMediaType::Contacts;
    case tl::TL_messageMediaGeo::TypeId: {
        const auto& geo = static_cast<const tl::TL_messageMediaGeo*>(media)->geo;
        if (geo && geo->typeId() == tl::TL_geoPoint::TypeId) {
            return SharedMediaType::GeoPoints;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A document of a video, which the chat's photo list holds too: the server lists it there.
bool isVideoDocument(const tl::TLMessageMedia* media)
{
    const auto* document = dynamic_cast<const tl::TL_messageMediaDocument*>(media);
    const auto* object =
        document != nullptr ? dynamic_cast<const tl::TL_document*>(document->document.get()) : nullptr;
    return object != nullptr &&
           object->mimeType.toQString().startsWith(QLatin1String("video/"), Qt::CaseInsensitive);
}

} // namespace

HistoryMessage::HistoryMessage(History* history, qint32 id)
    : HistoryItem(history)
    , m_id(id)
{}

// The history must not be null here, because its model resolves senders and media. Text is set
// before media in each branch, since setMediaFromTL replaces it with a placeholder for an empty
// photo, a video or an empty gallery. A kind that matches no branch keeps just the common fields,
// and a derived constructor may add text, as HistoryServiceMessage does.
HistoryMessage::HistoryMessage(History* history, tl::TLMessage& message)
    : HistoryItem(history)
    , m_id(message.id.value)
    , m_date(message.date.value)
{
    ContextModel* model = history->model();
    m_sender = model->sender(message.fromId, true);
    setUnread(message.isUnread);
    setOut(message.isOutgoing);
    if (const auto* plain = message.asMessage()) {
        setText(plainText(plain->message));
        setEdited(plain->isEdited);
        m_hasMedia = isMedia(plain->media);
        setMediaFromTL(plain->media);
        setReactionsFromTL(plain->reactions);
    } else if (const auto* reply = message.asMessageReply()) {
        setText(plainText(reply->message));
        setEdited(reply->isEdited);
        setReplyTo(reply->replyTo.value);
        m_hasMedia = isMedia(reply->media);
        setMediaFromTL(reply->media);
        setReactionsFromTL(reply->reactions);
    } else if (const auto* forwarded = message.asMessageForwarded()) {
        setText(plainText(forwarded->message));
        m_originalSender = model->sender(forwarded->originalFrom, true);
        m_hasMedia = isMedia(forwarded->media);
        setMediaFromTL(forwarded->media);
        setReactionsFromTL(forwarded->reactions);
    } else if (const auto* empty = message.asMessageEmpty()) {
        setDeleted(empty->isDeleted);
        setHidden(empty->isHidden);
    }
}

HistoryMessage::~HistoryMessage()
{
    // The registry files messages by pointer under their media, so both links are taken out before
    // this object goes.
    setMedia(nullptr);
    setGalleryPhotos({});
}

void HistoryMessage::setGalleryPhotos(const QList<CVPhotoMedia*>& photos)
{
    ContextModel* model = history() ? history()->model() : nullptr;
    if (model) {
        // Old photos are detached before new ones are attached, so a photo in both lists ends up
        // attached. In the other order its detach would come last and drop the message from a
        // photo it still shows.
        for (CVPhotoMedia* photo : std::as_const(m_galleryPhotos)) {
            model->detachMessageFromMedia(photo, this);
        }
        for (CVPhotoMedia* photo : photos) {
            model->attachMessageToMedia(photo, this);
        }
    }
    m_galleryPhotos = photos;
}

// Leaves m_media alone; callers pair this with setMedia so that no old gallery, contact, location
// or choice stays beside a registered object.
void HistoryMessage::clearObjectlessMedia()
{
    m_objectlessMediaText.clear();
    setGalleryPhotos({});
    m_contact.reset();
    m_geoPoint.reset();
    m_inlineChoice.reset();
}

void HistoryMessage::setMedia(CVMedia* media)
{
    if (media == m_media) {
        return;
    }
    ContextModel* model = history() ? history()->model() : nullptr;
    if (m_media && model) {
        model->detachMessageFromMedia(m_media, this);
    }
    m_media = media;
    if (m_media && model) {
        model->attachMessageToMedia(m_media, this);
    }
}

void HistoryMessage::updateMediaFromServer(const tl::Ptr<tl::TLMessageMedia>& object)
{
    // A contact card and a location are media items without a registered object.
    if (m_media == nullptr && !m_inlineChoice && !m_contact && !m_geoPoint) {
        if (isMedia(object)) {
            log(nullptr, LogLevel::Error, 0, "null media in local message, nothing to update");
        }
        return;
    }
    ContextModel* model = history()->model();
    // Taken before any rekeying, while the registry still holds the object under its old id. It
    // stays 0 when there is no media or the media is not CVMediaData.
    const qint64 oldId =
        m_media != nullptr && m_media->isMediaData() ? static_cast<CVMediaData*>(m_media)->id() : 0;
    if (!isMedia(object)) {
        setMedia(nullptr);
        clearObjectlessMedia();
        m_hasMedia = false;
    } else if (auto choice = inlineChoiceFromTL(object)) {
        m_inlineChoice = std::move(choice);
    } else if (const auto* document = object->asMessageMediaDocument()) {
        const tl::TL_document* schema = document->document ? document->document->asDocument() : nullptr;
        // The object already shown is kept and moved to the server's id before it takes the new
        // data, so m_media need not change. For example, an object held under 5 is found by that
        // id, filed under 900 and then updated. A missing or empty document changes nothing.
        if (CVDocumentMedia* registered = model->document(oldId);
            registered != nullptr && schema != nullptr) {
            model->rekeyDocument(oldId, schema->id);
            registered->updateFromTL(*schema);
        }
    } else if (const auto* audio = object->asMessageMediaAudio()) {
        const tl::TL_audio* schema = audio->audio ? audio->audio->asAudio() : nullptr;
        if (CVAudioMedia* registered = model->audio(oldId); registered != nullptr && schema != nullptr) {
            model->rekeyAudio(oldId, schema->id);
            registered->updateFromTL(*audio->audio);
        }
    } else if (auto* gif = object->asMessageMediaGiphy()) {
        // A GIF is found by the string id the server sends, not by oldId, so there is nothing to
        // rekey.
        if (CVGiphyMedia* registered = model->giphy(gif->id.toQString())) {
            registered->updateFromTL(*gif);
        }
    } else if (const auto* page = object->asMessageMediaWebPage()) {
        CVWebpageMedia* registered = model->webpage(oldId);
        if (registered != nullptr && page->webPage) {
            registered->updateFromTL(*page->webPage);
        }
    } else if (object->asMessageMediaPhoto() == nullptr && object->asMessageMediaVideo() == nullptr &&
               object->asMessageMediaContact() == nullptr && object->asMessageMediaGeo() == nullptr) {
        log(nullptr, LogLevel::Error, 0, "unknown media type received");
    }
}

void HistoryMessage::setMediaFromTL(const tl::Ptr<tl::TLMessageMedia>& object)
{
    m_sharedMediaType = sharedMediaTypeOf(object.get());
    m_withPhotos = isVideoDocument(object.get());
    ContextModel* model = history()->model();
    CVMedia* media = nullptr;
    // Runs before the branches, each of which fills in just its own part; otherwise a gallery
    // would survive a change to a contact.
    clearObjectlessMedia();
    if (!object) {
        setMedia(nullptr);
        return;
    }
    if (const auto* photo = object->asMessageMediaPhoto()) {
        media = model->addPhoto(photo->photo);
        if (media == nullptr) {
            setText(tr("Empty photo"));
        }
    } else if (object->asMessageMediaVideo() != nullptr) {
        setText(tr("Video"));
        log(nullptr, LogLevel::Warn, 0, "video media not supported yet");
    } else if (const auto* document = object->asMessageMediaDocument()) {
        media = model->addDocument(document->document);
    } else if (const auto* audio = object->asMessageMediaAudio()) {
        media = model->addAudio(audio->audio);
    } else if (const auto* gif = object->asMessageMediaGiphy()) {
        media = model->addGiphy(*gif);
    } else if (const auto* page = object->asMessageMediaWebPage()) {
        media = model->addWebpage(page->webPage, false);
    } else if (const auto* gallery = object->asMessageMediaPhotoGallery()) {
        QList<CVPhotoMedia*> photos;
        for (const auto& photo : gallery->photos) {
            if (CVPhotoMedia* registered = model->addPhoto(photo)) {
                photos.append(registered);
            }
        }
        if (photos.isEmpty()) {
            setText(tr("Empty images gallery"));
        } else {
            m_objectlessMediaText = tr("Photo gallery");
        }
        setGalleryPhotos(photos);
    } else if (const auto* contact = object->asMessageMediaContact()) {
        // This form of arg replaces both values in one pass, so a first name holding "%2" is kept
        // as it is.
        m_objectlessMediaText =
            QStringLiteral("%1 %2").arg(contact->firstName.toQString(), contact->lastName.toQString());
        m_contact = SharedContact{contact->userId.value, contact->firstName.toQString(),
                                  contact->lastName.toQString(), contact->phoneNumber.toQString(),
                                  contact->email.toQString()};
    } else if (const auto* geo = object->asMessageMediaGeo()) {
        if (geo->geo && geo->geo->typeId() == tl::TL_geoPoint::TypeId) {
            m_objectlessMediaText = tr("Location");
            const auto* point = geo->geo->asGeoPoint();
            m_geoPoint = GeoPoint{point->latitude.value, point->longitude.value};
        }
    } else {
        m_inlineChoice = inlineChoiceFromTL(object);
    }
    // The kinds without a media object pass null here, which detaches the object shown before.
    setMedia(media);
}

void HistoryMessage::updateSharedMedia()
{
    if (!m_sharedMediaType) {
        return;
    }
    if (isLocal() || isDeleted() || isHidden()) {
        history()->removeFromMediaSlots(m_id);
    } else {
        history()->addToMediaSlot(*m_sharedMediaType, m_id);
        if (m_withPhotos) {
            history()->addToMediaSlot(SharedMediaType::Photos, m_id);
        }
    }
}

QString HistoryMessage::mediaText() const
{
    if (m_media == nullptr) {
        return m_objectlessMediaText;
    }
    if (const auto* document = dynamic_cast<const CVDocumentMedia*>(m_media)) {
        return document->textPreview().isEmpty() ? document->typeName() : document->textPreview();
    }
    if (dynamic_cast<const CVPhotoMedia*>(m_media) != nullptr) {
        return tr("Photo");
    }
    if (dynamic_cast<const CVAudioMedia*>(m_media) != nullptr) {
        return tr("Voice message");
    }
    if (dynamic_cast<const CVGiphyMedia*>(m_media) != nullptr) {
        return tr("Giphy GIF animation");
    }
    if (dynamic_cast<const CVWebpageMedia*>(m_media) != nullptr) {
        return tr("Web page");
    }
    return {};
}

QString HistoryMessage::previewText() const
{
    QString text;
    // The state is tested first, so neither text nor media of a deleted or hidden message gets
    // into a preview. A forward shows a fixed label even when it has text.
    if (isDeleted() || isHidden()) {
        text = tr("Message deleted");
    } else if (isForwarded()) {
        text = tr("Forwarded message");
    } else {
        // Text wins over media: a photo with a caption previews as the caption, one without as
        // "Photo".
        text = m_text.isEmpty() ? mediaText() : m_text;
    }
    // The dots come on top of the limit, so a text of 300 units becomes at most 256 units plus
    // three dots.
    if (text.size() > MaxPreviewLength) {
        text = text.left(wholeCharsLength(text, MaxPreviewLength)) + QStringLiteral("...");
    }
    return text;
}

// The cut comes before the trim, so leading spaces count towards the limit: 10 spaces and 8190
// letters leave 8182 letters.
void HistoryMessage::setText(const QString& text)
{
    m_text = text.left(wholeCharsLength(text, MaxTextLength)).trimmed();
}

bool HistoryMessage::isHidden() const
{
    // Local ids are negative and would compare as below a mark of 0 or more, so they are left out.
    // With the chat cleared up to 120, message 120 is hidden, while 121 and a local -3 are not.
    return (m_flags & Hidden) != 0 ||
           (m_id >= 0 && history() != nullptr && m_id <= history()->clearedUpToId());
}

bool HistoryMessage::canEdit() const
{
    if (!isMessage() || !isOut() || isLocal() || isFailed() || isForwarded() || isDeleted() || isHidden()) {
        return false;
    }
    // A link preview is the only media that leaves the text editable.
    const bool shownMedia = (m_media != nullptr && dynamic_cast<const CVWebpageMedia*>(m_media) == nullptr) ||
                            !m_galleryPhotos.isEmpty() || m_geoPoint.has_value();
    if (shownMedia) {
        return false;
    }
    // The subtraction is done in 64 bits, and the limit itself is excluded: with a timeout of 100
    // seconds, a message dated 1000 can be edited at 1099 but not at 1100.
    return qint64(Clock::instance().serverNow()) - m_date < config::serverConfig().editMessageTimeout;
}

bool HistoryMessage::needsResend() const
{
    if (isFailed()) {
        return true;
    }
    return m_media != nullptr && m_media->isMediaData() && static_cast<CVMediaData*>(m_media)->uploadFailed();
}

bool HistoryMessage::isRead() const
{
    // The flag need not be cleared when the mark moves on: a message flagged unread with id 40
    // counts as read once the mark reaches 40. Without a history it counts as read too.
    return !isUnread() || history() == nullptr || m_id <= history()->inboxReadMark();
}

bool HistoryMessage::setReactions(QList<MessageReaction> reactions)
{
    // Sorting comes before the comparison, so the same reactions in another order do not count as
    // a change. The three keys are tried in turn: counts 2, 5 and 5 put both fives first, and of
    // those the one with the later chosenAt leads.
    std::sort(reactions.begin(), reactions.end(), [](const MessageReaction& a, const MessageReaction& b) {
        if (a.count() != b.count()) {
            return a.count() > b.count();
        }
        if (a.chosenAt() != b.chosenAt()) {
            return a.chosenAt() > b.chosenAt();
        }
        return a.reaction() > b.reaction();
    });
    if (reactions == m_reactions) {
        return false;
    }
    m_reactions = std::move(reactions);
    return true;
}

void HistoryMessage::setReactionsFromTL(const tl::Ptr<tl::reactions::TLMessageReactions>& reactions)
{
    // A null object leaves the reactions held so far; it does not clear them.
    if (reactions) {
        setReactions(messageReactionsFromTL(reactions));
    }
}

void HistoryMessage::setReplyTo(qint32 id)
{
    // m_replyTo is optional, so a first reply to id 0 differs from having none and is still
    // linked.
    if (m_replyTo == id) {
        return;
    }
    // clearReply needs the old id to find its entry, so it runs before the new one is stored.
    clearReply();
    m_replyTo = id;
    history()->model()->linkMessage(MessageKey{peerId(), id}, this);
    refreshReply(false);
}

void HistoryMessage::clearReply()
{
    if (!m_replyTo) {
        return;
    }
    history()->model()->removeLinkedMessage(MessageKey{peerId(), *m_replyTo}, this);
    m_replyTo.reset();
    m_replyMessage = nullptr;
}

void HistoryMessage::resolveReply(bool mayLoad)
{
    if (!m_replyTo) {
        return;
    }
    refreshReply(false);
    History* chat = history();
    // Negative ids are local and mean nothing to the server, so they are not requested. Temporary
    // contexts ask for nothing either, and a missing manager also skips the request.
    if (m_replyMessage != nullptr || !mayLoad || *m_replyTo < 0 || chat->context()->isTemporary()) {
        return;
    }
    if (HistoriesManager* manager = chat->context()->historiesManager()) {
        manager->loadMessage(chat, *m_replyTo);
    }
}

void HistoryMessage::refreshReply(bool requestUpdate)
{
    m_replyMessage = m_replyTo ? history()->model()->message(MessageKey{peerId(), *m_replyTo}) : nullptr;
    if (requestUpdate) {
        // The qualifier is needed because the bool parameter hides the inherited method of the
        // same name.
        HistoryItem::requestUpdate(true);
    }
}

} // namespace cvd::base
