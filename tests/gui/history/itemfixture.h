/*
 * Turns schema objects into messages in a model, and messages into views laid out at a given
 * width. A test calls useScale(), makes an ItemFixture, adds messages through message() or
 * serviceMessage() and passes those of message() to view(). The style, its resources and the emoji
 * are set for the whole process, while histories and views are reached through one fixture.
 */
#pragma once

#include "base/context/contextmodel.h"
#include "base/history/emojilookup.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/history/historyservicemessage.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojilistlookup.h"
#include "gui/emoji/emojisprites.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/historyservicemessageview.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"

#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"

#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"
#include "tl/generated/ui.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>

namespace itemtesting {

inline constexpr qint32 SelfId = 1;
inline constexpr qint32 PeerUser = 7;
inline constexpr qint32 ChatId = 30;
// 12:34 local time on a fixed day.
inline qint32 fixedDate()
{
    // Taken in local time, the clock reads the same in whatever zone the tests run, while the
    // count of seconds differs from zone to zone.
    return qint32(QDateTime(QDate(2026, 3, 5), QTime(12, 34)).toSecsSinceEpoch());
}

// The style at the scale with its resources and emoji, made again only when the scale changes.
inline void useScale(float scale)
{
    // One value for the whole process, also across source files, as the function is inline. The
    // start value 0 makes the first real scale load everything.
    static float current = 0;
    if (current == scale) {
        return;
    }
    current = scale;
    // The style goes first, because the emoji sizes and the resources are taken from guiStyle().
    cvd::gui::setGuiStyle(scale);
    cvd::gui::loadStyleResources(cvd::gui::guiStyle());
    cvd::gui::buildEmojiList();
    const cvd::gui::EmojiMetrics& emoji = cvd::gui::guiStyle().emoji();
    cvd::gui::initEmoji(emoji.textPixelSize, emoji.largePixelSize, emoji.pickerPixelSize,
                        emoji.smallPixelSize);
    // Its address is handed over below, so it must outlive this call; later scales reuse the same
    // object.
    static const cvd::gui::EmojiListLookup lookup;
    cvd::base::EmojiLookup::setInstance(&lookup);
}

inline QByteArray pngOf(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from. PNG is lossless, so
    // the colour survives decoding.
    image.save(&buffer, "PNG");
    return bytes;
}

// A photo size whose bytes came along (loaded at once) or only its location.
inline tl::Ptr<tl::TLPhotoSize> photoSize(const char* type, int width, int height, bool cached,
                                          const QColor& color = QColor(200, 80, 60))
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    // 320 by 240 gives 3200240. Two photos of equal dimensions therefore share a file id, whatever
    // their photo ids are.
    location->fileId = width * 10000 + height;
    if (cached) {
        auto size = tl::Ptr<tl::TL_photoSizeCached>::create();
        size->type = type;
        size->location = location;
        size->width = width;
        size->height = height;
        size->bytes = tl::core::TLstring::fromBytes(pngOf(width, height, color));
        return size;
    }
    auto size = tl::Ptr<tl::TL_photoSize>::create();
    size->type = type;
    size->location = location;
    size->width = width;
    size->height = height;
    size->size = width * height;
    return size;
}

inline tl::Ptr<tl::TL_photo> schemaPhoto(qint64 id, QList<tl::Ptr<tl::TLPhotoSize>> sizes)
{
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = id;
    photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    for (const auto& size : sizes) {
        photo->sizes.append(size);
    }
    return photo;
}

inline tl::Ptr<tl::TL_geoPoint> schemaGeo(double latitude, double longitude)
{
    auto geo = tl::Ptr<tl::TL_geoPoint>::create();
    geo->latitude = latitude;
    geo->longitude = longitude;
    return geo;
}

// A context with the signed-in user, a peer user and a group chat, and the views it builds.
struct ItemFixture : ContextFixture
{
    ItemFixture()
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        model()->addUser(self, true);
        auto peer = tl::Ptr<tl::TL_user>::create();
        peer->id = PeerUser;
        peer->firstName = "Alice";
        peer->lastName = "Brook";
        model()->addUser(peer, true);
        auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
        chat->id = ChatId;
        chat->title = "Team";
        chat->version = 1;
        chat->role = tl::Ptr<tl::TL_roleRegular>::create();
        model()->addChat(chat);
        user = model()->history(cvd::base::PeerId(cvd::base::PeerId::User, PeerUser), true);
        group = model()->history(cvd::base::PeerId(cvd::base::PeerId::Chat, ChatId), true);
    }

    // A message of the history, listed; outgoing ones come from the signed-in user.
    cvd::base::HistoryMessage* message(cvd::base::History* history, qint32 id, bool out, const QString& text,
                                       tl::Ptr<tl::TLMessageMedia> media = {})
    {
        // A message in the private history goes to the other side: outgoing from 1 to 7, incoming
        // from 7 to 1. In the group both go to chat 30, and an incoming one is still sent by user
        // 7.
        const cvd::base::PeerId to = history == user && out
                                         ? cvd::base::PeerId(cvd::base::PeerId::User, PeerUser)
                                     : history == user ? cvd::base::PeerId(cvd::base::PeerId::User, SelfId)
                                                       : history->peerId();
        auto schema = schemaMessage(id, out ? SelfId : PeerUser, to, text);
        schema->date = fixedDate();
        schema->isOutgoing = out;
        if (media) {
            schema->media = media;
        }
        // The chat's newest part is loaded, so the message is listed.
        history->setLoadState(1);
        cvd::base::HistoryMessage* built = model()->addMessage(schema, false);
        return built;
    }

    // An event of the chat with the given text.
    cvd::base::HistoryServiceMessage* serviceMessage(cvd::base::History* history, qint32 id,
                                                     const QString& text)
    {
        auto schema = tl::Ptr<tl::TL_messageService>::create();
        schema->id = id;
        schema->fromId = schemaSender(PeerUser);
        schema->toId = schemaPeer(history->peerId());
        schema->date = fixedDate();
        // One action serves for every event, since setText() puts the given text in once the
        // message is built.
        schema->action = tl::Ptr<tl::TL_messageActionContactJoined>::create();
        history->setLoadState(1);
        // The cast gives null when the model did not return a service message, and that null is
        // passed on, so callers must check.
        auto* built = dynamic_cast<cvd::base::HistoryServiceMessage*>(model()->addMessage(schema, false));
        if (built != nullptr) {
            built->setText(text);
        }
        return built;
    }

    // The view is laid out before it is returned. The fixture owns it; the pointer stays good when
    // further views are added, as the vector moves only the owning pointers, and it ends with the
    // fixture.
    cvd::gui::HistoryMessageView* view(cvd::base::HistoryMessage* message, int historyWidth = 500)
    {
        auto made = std::make_unique<cvd::gui::HistoryMessageView>(message);
        made->resizeWithComponents(historyWidth);
        views.push_back(std::move(made));
        return views.back().get();
    }

    // message() compares addresses with this one to tell the private history from the group.
    cvd::base::History* user = nullptr;
    cvd::base::History* group = nullptr;
    // Members are destroyed before the base class, so the views go while ContextFixture is still
    // whole.
    std::vector<std::unique_ptr<cvd::gui::HistoryMessageView>> views;
};

} // namespace itemtesting
