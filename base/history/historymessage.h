#pragma once

#include "base/history/historyitem.h"
#include "base/history/inlinechoice.h"
#include "base/history/messagereaction.h"
#include "base/history/sharedcontact.h"
#include "base/history/sharedmediatype.h"
#include "core/geopoint.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace tl {
class TLMessage;
class TLMessageMedia;
namespace reactions {
class TLMessageReactions;
}
} // namespace tl

namespace cvd::base {

class CVMedia;
class CVPhotoMedia;
class CVSender;

// A message of a chat: a server message, or a local one (negative id) until the server confirms it.
class HistoryMessage : public HistoryItem
{
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    static constexpr int MaxTextLength = 8192;
    static constexpr int MaxPreviewLength = 256;

    enum Flag : quint32
    {
        Unread = 0x1,
        Outgoing = 0x2,
        Deleted = 0x4,
        Hidden = 0x8,
        Failed = 0x10,
        Edited = 0x20,
    };

    // A local message with the given id.
    HistoryMessage(History* history, qint32 id);
    // A message of the server; the sender is resolved in the history's registry.
    HistoryMessage(History* history, tl::TLMessage& message);
    // Leaves the messages its media is shown in.
    ~HistoryMessage() override;

    bool isMessage() const override { return true; }

    qint32 id() const { return m_id; }
    void setId(qint32 id) { m_id = id; }
    bool isLocal() const { return m_id < 0; }
    qint32 date() const { return m_date; }
    void setDate(qint32 date) { m_date = date; }
    CVSender* sender() const { return m_sender; }
    void setSender(CVSender* sender) { m_sender = sender; }
    CVSender* originalSender() const { return m_originalSender; }
    void setOriginalSender(CVSender* sender) { m_originalSender = sender; }
    // Shown with the author of the message it was forwarded from.
    bool isForwarded() const { return m_originalSender != nullptr; }
    // The message came with a media object (not an empty one).
    bool hasMedia() const { return m_hasMedia; }
    void setHasMedia(bool on) { m_hasMedia = on; }
    const QString& text() const { return m_text; }
    // Keeps at most MaxTextLength UTF-16 units, without splitting a character.
    void setText(const QString& text);
    // The one line shown for the message in notifications, chat lists and reply previews.
    QString previewText() const;
    // The text form of the media the message shows; empty without one.
    QString mediaText() const;

    quint32 flags() const { return m_flags; }
    bool isOut() const { return (m_flags & Outgoing) != 0; }
    bool isUnread() const { return (m_flags & Unread) != 0; }
    bool isDeleted() const { return (m_flags & Deleted) != 0; }
    // Flagged hidden, or a server message up to the id the chat was cleared to.
    bool isHidden() const;
    bool isFailed() const { return (m_flags & Failed) != 0; }
    bool isEdited() const { return (m_flags & Edited) != 0; }
    void setOut(bool on) { setFlag(Outgoing, on); }
    void setUnread(bool on) { setFlag(Unread, on); }
    void setDeleted(bool on) { setFlag(Deleted, on); }
    void setHidden(bool on) { setFlag(Hidden, on); }
    void setFailed(bool on) { setFlag(Failed, on); }
    void setEdited(bool on) { setFlag(Edited, on); }
    // Failed to send, or its media's upload failed.
    bool needsResend() const;
    // An own message the server confirmed, written here and still shown: its text may change.
    bool canEdit() const;
    // Read when not flagged unread or not above the chat's inbox read mark.
    bool isRead() const;

    // The message replies to another one; message 0 is one like any other.
    bool isReply() const { return m_replyTo.has_value(); }
    // The id of the message this one replies to, 0 when it replies to none.
    qint32 replyTo() const { return m_replyTo.value_or(0); }
    // Files the message in the registry's replies under the new id (out of the old one's).
    void setReplyTo(qint32 id);
    // No longer a reply; out of the registry's replies.
    void clearReply();
    // The replied-to message as the registry holds it now; null while it is not there.
    HistoryMessage* replyMessage() const { return m_replyMessage; }
    // Looks the replied-to message up again; with requestUpdate the message is redrawn.
    void refreshReply(bool requestUpdate);
    // Looks the replied-to message up again and, with mayLoad, asks the server for one the
    // registry does not hold; it is shown once it arrives.
    void resolveReply(bool mayLoad);
    const QList<MessageReaction>& reactions() const { return m_reactions; }
    // Kept sorted: more users first, then the user's latest, then by text; false when the texts
    // and counts are those held.
    bool setReactions(QList<MessageReaction> reactions);
    // The message looks at its media again after the media changed.
    virtual void updateMediaState() {}

    // The kind of shared media the message shows, if any.
    std::optional<SharedMediaType> sharedMediaType() const { return m_sharedMediaType; }
    // Enters the history's media slot of its kind, or leaves every slot when it is local,
    // deleted or hidden.
    void updateSharedMedia();

    // The registered media object the message shows; null for none.
    CVMedia* media() const { return m_media; }
    // Files the message under the media in the registry (out of the old one's).
    void setMedia(CVMedia* media);
    // The registry's object for a schema media; kinds without a media object give none.
    void setMediaFromTL(const tl::Ptr<tl::TLMessageMedia>& media);
    // A confirmed local message: its media object takes the server's id and data.
    void updateMediaFromServer(const tl::Ptr<tl::TLMessageMedia>& media);
    // What a media shows that has no media object of its own; each is empty for other media.
    // The gallery's photos are registered, in message order.
    const QList<CVPhotoMedia*>& galleryPhotos() const { return m_galleryPhotos; }
    const std::optional<SharedContact>& contact() const { return m_contact; }
    // Only a point the schema gives as one; its coordinates are not checked.
    const std::optional<GeoPoint>& geoPoint() const { return m_geoPoint; }
    const std::optional<InlineChoice>& inlineChoice() const { return m_inlineChoice; }

private:
    void setFlag(Flag flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~quint32(flag)); }
    void setReactionsFromTL(const tl::Ptr<tl::reactions::TLMessageReactions>& reactions);
    void setGalleryPhotos(const QList<CVPhotoMedia*>& photos);
    void clearObjectlessMedia();

    qint32 m_id = 0;
    qint32 m_date = 0;
    quint32 m_flags = 0;
    std::optional<qint32> m_replyTo;
    bool m_hasMedia = false;
    QString m_text;
    // The text form of a media shown without a media object (a gallery, a contact, a location).
    QString m_objectlessMediaText;
    QList<CVPhotoMedia*> m_galleryPhotos;
    std::optional<SharedContact> m_contact;
    std::optional<GeoPoint> m_geoPoint;
    std::optional<InlineChoice> m_inlineChoice;
    std::optional<SharedMediaType> m_sharedMediaType;
    // A video document is in the photo list as well as in its own.
    bool m_withPhotos = false;
    QList<MessageReaction> m_reactions;
    CVSender* m_sender = nullptr;
    CVSender* m_originalSender = nullptr;
    HistoryMessage* m_replyMessage = nullptr;
    CVMedia* m_media = nullptr;
};

} // namespace cvd::base
