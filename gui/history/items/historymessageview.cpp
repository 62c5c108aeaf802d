/*
 * Turns a message into a row of the history. refresh() reads the message into a text, optional
 * forward and reply headers, a media item and a time string. resizeGetHeight() then measures these
 * and stores their heights, and the rectangle methods derive each position from the stored values.
 * Painting, hit testing and text selection share those rectangles, so a change to the sums in the
 * layout has to be repeated in headerHeight(), textRect() and mediaPosition(). After refresh() a
 * new layout is needed before any of them is right.
 */
#include "gui/history/items/historymessageview.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "base/objects/cvuser.h"
#include "core/datetimeutils.h"
#include "core/globalconfig.h"
#include "core/localtimecache.h"
#include "gui/history/items/forwardinfo.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymediafactory.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/messagemetrics.h"
#include "gui/history/items/replyinfo.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"
#include "gui/text/anonymoususerlink.h"
#include "gui/text/messagereactionlink.h"
#include "gui/text/peerlink.h"

#include <QDateTime>
#include <QtMath>

#include <limits>

namespace cvd::gui {

using namespace messagemetrics;

namespace {

// The account type of a business.
constexpr qint32 BusinessAccountType = 1;

// Rounds up to whole pixels: 640 gives 10 and 641 gives 11. Rounding down could leave a text
// slightly too narrow and wrap its last word.
int ceilWidth(qint32 fixed)
{
    // Natural widths are 26.6 fixed point.
    return (fixed + 63) >> 6;
}

// The digits a pill makes room for, at most four: 57 gives 2, while 1000 and 25000 both give 4.
// Zero and negative counts give 1.
int digitsOf(int count)
{
    return count <= 9 ? 1 : count < 100 ? 2 : count < 1000 ? 3 : 4;
}

// Sizing by the widest digit keeps a pill's width the same when its count goes from 11 to 18, so
// the pills after it do not move.
int widestDigit(const StyleFont& font)
{
    int widest = 0;
    for (char c = '0'; c <= '9'; ++c) {
        widest = qMax(widest, font->metrics.horizontalAdvance(QLatin1Char(c)));
    }
    return widest;
}

} // namespace

HistoryMessageView::HistoryMessageView(base::HistoryMessage* message)
    : HistoryItemView(message)
    , m_message(message)
{
    refresh();
}

// Defined here, where the forward, reply and media classes are complete, as deleting them through
// unique_ptr requires.
HistoryMessageView::~HistoryMessageView() = default;

base::CVPeerData* HistoryMessageView::peer() const
{
    return history() != nullptr ? history()->peer() : nullptr;
}

// Can be called again whenever the message has changed. Existing header objects are refilled, and
// dropped once the message is no longer a forward or a reply.
void HistoryMessageView::refresh()
{
    const base::CVPeerData* chat = peer();
    // The bot options depend on the chat's peer, not on the sender, so they apply to both sides of
    // a chat with a bot.
    const auto* user = chat != nullptr && chat->isUser() ? dynamic_cast<const base::CVUser*>(chat) : nullptr;
    const RichTextOptions options =
        user != nullptr && user->botInfo() != nullptr ? BotMessageTextOptions : MessageTextOptions;
    // Trimming turns a text of blanks into an empty one, which the layout then treats as no text
    // at all.
    m_text.setText(historyFont(13), m_message->text().trimmed(), options);
    if (m_message->isForwarded()) {
        if (!m_forward) {
            m_forward = std::make_unique<ForwardInfo>();
        }
        m_forward->setSender(m_message->originalSender());
    } else {
        m_forward.reset();
    }
    if (m_message->replyTo() != 0) {
        if (!m_reply) {
            m_reply = std::make_unique<ReplyInfo>();
        }
        m_reply->setMessage(m_message->replyMessage());
    } else {
        m_reply.reset();
    }
    // A GIF or a document keeps its item while it shows the same media: the item holds the
    // player's track, and a new one would start the playback over.
    const bool keepsTrack = m_media != nullptr &&
                            (m_media->type() == MediaGiphy || m_media->type() == MediaDocument) &&
                            m_media->media() == m_message->media();
    if (!keepsTrack) {
        setMedia(createHistoryMedia(*m_message));
    }
    if (const auto* document = dynamic_cast<const base::CVDocumentMedia*>(m_message->media())) {
        setTracksPointer(document->kind() == base::CVDocumentMedia::Video && !document->isAnimated());
    }
    updateTimeText();
}

// The old item is detached while it is still whole. Its destructor would be too late, since a
// virtual call from the base destructor no longer reaches the subclass's onDetached().
void HistoryMessageView::setMedia(std::unique_ptr<HistoryMedia> media)
{
    if (m_media) {
        m_media->setOwner(nullptr);
    }
    m_media = std::move(media);
    if (m_media) {
        m_media->setOwner(this);
    }
}

void HistoryMessageView::onMediaUpdated()
{
    if (m_media) {
        m_media->onMediaUpdated();
    }
}

// The layout measures this string for the time's width, so a message that becomes edited needs a
// new layout as well.
void HistoryMessageView::updateTimeText()
{
    const QString time =
        formatDateTime(LocalTimeCache::forThisThread().localTime(m_message->date()), QStringLiteral("hh:mm"));
    m_timeText = m_message->isEdited() ? tr("edited ") + time : time;
}

// An item that calls itself empty counts as no media for layout, painting and hit testing. It
// stays in m_media and still gets updates and mouse events.
HistoryMedia* HistoryMessageView::shownMedia() const
{
    return m_media && !m_media->isEmpty() ? m_media.get() : nullptr;
}

QPoint HistoryMessageView::toMedia(const QPoint& point) const
{
    // The pointer leaving the row stays the null point.
    if (point.isNull() || shownMedia() == nullptr) {
        return point;
    }
    // With the media at (60, 20), the point (75, 50) becomes (15, 30), as items expect coordinates
    // from their own corner.
    return point - mediaPosition();
}

void HistoryMessageView::mouseMove(const QPoint& point)
{
    HistoryItemView::mouseMove(point);
    if (m_media) {
        m_media->mouseMove(toMedia(point));
    }
}

// Goes to the media wherever the press lands, even outside its box, so the item has to check the
// point itself.
void HistoryMessageView::mousePress(const QPoint& point)
{
    if (m_media) {
        m_media->mousePress(toMedia(point));
    }
}

void HistoryMessageView::mouseRelease(const QPoint& point)
{
    if (m_media) {
        m_media->mouseRelease(toMedia(point));
    }
}

QString HistoryMessageView::selectedText(TextRange selection) const
{
    return m_text.textForSelection(selection, LinkCopyMode::RestoreAddress);
}

TextRange HistoryMessageView::adjustSelection(TextRange selection, SelectionUnit unit) const
{
    return m_text.widenSelection(selection, unit);
}

// Own posts in a channel and own messages in the bookmarks look like incoming ones. The choice of
// colour, the tail's side and the read status all follow from this.
bool HistoryMessageView::isOutgoingBubble() const
{
    const base::CVPeerData* chat = peer();
    return m_message->isOut() && (chat == nullptr || (!chat->isChannel() && !chat->isBookmarks()));
}

bool HistoryMessageView::showsReadStatus() const
{
    return isOutgoingBubble();
}

bool HistoryMessageView::groupedWithNext() const
{
    // The cast gives null for a neighbour that is not a message, which ends the group. Senders are
    // compared by pointer, and a message without a sender is never grouped.
    const auto* next = dynamic_cast<const base::HistoryMessage*>(findNext({}));
    return m_message->sender() != nullptr && next != nullptr && next->isMessage() &&
           next->sender() == m_message->sender();
}

bool HistoryMessageView::groupedWithPrevious() const
{
    const auto* previous = dynamic_cast<const base::HistoryMessage*>(findPrevious({}));
    return m_message->sender() != nullptr && previous != nullptr && previous->isMessage() &&
           previous->sender() == m_message->sender();
}

// True only if displayedSender() is not null, which the layout and paint() rely on when they read
// the name. Group chats name the others but not the user; channels name the sender of own posts
// too.
bool HistoryMessageView::showsSenderName() const
{
    if (shownMedia() != nullptr || m_text.isEmojiOnly() || groupedWithPrevious()) {
        return false;
    }
    const base::CVPeerData* chat = peer();
    if (chat == nullptr || displayedSender() == nullptr) {
        return false;
    }
    if (chat->isChat() || chat->isAnonymousChat()) {
        return !m_message->isOut();
    }
    return chat->isChannel();
}

bool HistoryMessageView::isReadByPeer() const
{
    // A message is read once its flag is cleared or the server's mark has reached its id: with the
    // mark at 120, message 118 is read and 121 is not. Negative ids are kept out, because they
    // would be below such a mark without having been read.
    return !m_message->isUnread() || (m_message->id() >= 0 && history() != nullptr &&
                                      m_message->id() <= history()->serverReadUntil(false));
}

// The order matters: a failure hides every other state, and a negative id means pending before the
// read status is looked at. A channel post with a negative id is not pending and, as channels show
// no read status, ends up as None.
HistoryMessageView::Delivery HistoryMessageView::delivery() const
{
    if (hasFailed()) {
        return Delivery::Failed;
    }
    const base::CVPeerData* chat = peer();
    if (m_message->id() < 0 && !(chat != nullptr && chat->isChannel())) {
        return Delivery::Pending;
    }
    if (!showsReadStatus()) {
        return Delivery::None;
    }
    return isReadByPeer() ? Delivery::Read : Delivery::Sent;
}

// Media that is shown as a picture and sets the width of the bubble. A document belongs here only
// while it has a thumbnail, so the same message may change its layout when one arrives.
bool HistoryMessageView::hasVisualMedia() const
{
    const HistoryMedia* media = shownMedia();
    if (media == nullptr) {
        return false;
    }
    switch (media->type()) {
    case MediaPhoto:
    case MediaGallery:
    case MediaGiphy:
        return true;
    case MediaDocument: {
        const auto* document = dynamic_cast<const base::CVDocumentMedia*>(media->media());
        return document != nullptr && document->thumbnail() != nullptr;
    }
    default:
        return false;
    }
}

bool HistoryMessageView::hasFailed() const
{
    const HistoryMedia* media = shownMedia();
    return m_message->isFailed() || (media != nullptr && media->hasFailed());
}

// The sender whose name and link are shown. Avatar and grouping go by the message's own sender
// instead, so the two can differ for a forwarded message. The result may be null.
base::CVSender* HistoryMessageView::displayedSender() const
{
    return m_message->isForwarded() ? m_message->originalSender() : m_message->sender();
}

base::LinkPtr HistoryMessageView::senderLink()
{
    // Made on first use and then kept. If the sender has no peer and is no business account with
    // the feature switched on, the link stays null and is looked for again at the next call.
    if (!m_senderLink) {
        base::CVSender* sender = displayedSender();
        if (base::CVPeerData* peer = sender != nullptr ? sender->asPeer() : nullptr) {
            m_senderLink = base::LinkPtr(new base::PeerLink(peer));
        } else if (base::anonymous::CVAnonymousUser* user =
                       sender != nullptr ? sender->asAnonymousUser() : nullptr;
                   user != nullptr && config::hasFeature(config::Feature::BusinessProfileView) &&
                   user->accountType() == BusinessAccountType) {
            m_senderLink = base::LinkPtr(new base::AnonymousUserLink(user));
        }
    }
    return m_senderLink;
}

bool HistoryMessageView::hasHeader() const
{
    return showsSenderName() || m_forward || m_reply;
}

int HistoryMessageView::reactionEmojiSize() const
{
    static constexpr int Sizes[] = {17, 21, 28, 36};
    // The scale index counts from 1 and is held within the table: index 3 gives 28 pixels, and
    // anything above 4 gives 36.
    const int index = qBound(1, scaleIndexForScale(guiStyle().scale()), 4);
    return Sizes[index - 1];
}

bool HistoryMessageView::showsReactionCount(int count) const
{
    const base::CVPeerData* chat = peer();
    // In a chat with one user a single reaction goes without its number. From 2 upwards it is
    // shown, and elsewhere it is shown always.
    return !(chat != nullptr && chat->isUser() && count <= 1);
}

// The single source of the pills' places for layout, painting and hit testing. The pills run from
// left to right in one row at the bottom of the inner rectangle.
QList<HistoryMessageView::ReactionPill> HistoryMessageView::reactionPills(const QRect& inner) const
{
    const QList<base::MessageReaction>& reactions = m_message->reactions();
    // Over the limit, one place is given up for the summed pill, so there are never more than
    // MaxShownReactions pills. One reaction too many therefore folds two into the last pill.
    const qsizetype shown = reactions.size() > MaxShownReactions ? MaxShownReactions - 1 : reactions.size();
    const int emoji = reactionEmojiSize();
    const int digit = widestDigit(historyFont(10, false, StyleFontData::Bold));
    const int padX = historyPx(ReactionPadX);
    const int gap = historyPx(ReactionGap);
    const int y = inner.bottom() + 1 - historyPx(ReactionBottom) - emoji;
    const int height = historyPx(ReactionPadY) + emoji;
    QList<ReactionPill> pills;
    pills.reserve(shown + 1);
    int x = inner.left();
    for (qsizetype i = 0; i < shown; ++i) {
        const base::MessageReaction& reaction = reactions.at(i);
        // An emoji of 17, a count of 57 with digits 6 wide and a gap of 4 make 17 + 12 + 4 = 33;
        // padX is added for the box.
        const int content =
            emoji + (showsReactionCount(reaction.count()) ? digitsOf(reaction.count()) * digit + gap : 0);
        pills.append({i, reaction.count(), reaction.isChosen(), QRect(x, y, content + padX, height)});
        x += content + padX + gap;
    }
    if (shown < reactions.size()) {
        qint64 rest = 0;
        bool chosen = false;
        for (qsizetype i = shown; i < reactions.size(); ++i) {
            // Summed in 64 bits and cut to the range of int afterwards, so large counts cannot
            // wrap round to a negative total. Negative counts add nothing.
            rest += qMax(reactions.at(i).count(), 0);
            chosen = chosen || reactions.at(i).isChosen();
        }
        const int count = int(qMin<qint64>(rest, std::numeric_limits<int>::max()));
        // A plus sign and the digits.
        const int content = (digitsOf(count) + 1) * digit;
        // The index -1 tells painting and hit testing that no single reaction stands behind this
        // pill. It is chosen if any of the reactions folded into it is.
        pills.append({-1, count, chosen, QRect(x, y, content + padX, height)});
    }
    return pills;
}

// Adds up the row's height in h while bw grows to the widest part. Media comes first because it
// can limit the text, and the headers and reactions follow. The heights of text, forward and reply
// are stored on the way for the rectangle methods.
int HistoryMessageView::resizeGetHeight(int w)
{
    if (isHidden()) {
        setSize(0, 0);
        m_textHeight = 0;
        return 0;
    }
    int h = 0;
    int bw = 0;
    const bool name = showsSenderName();
    if (name) {
        w += historyPx(AvatarGap) - historyPx(Avatar);
    }
    const StyleFont timeFont = historyFont(13);
    // The time is measured before the text, which has to leave room for it in its last line.
    m_timeWidth = timeFont->metrics.horizontalAdvance(m_timeText) + 2 * historyPx(TimePad);
    m_timeHeight = timeFont->height + 2 * historyPx(TimePad);
    const base::CVPeerData* chat = peer();
    if (showsReadStatus() || (m_message->isLocal() && !(chat != nullptr && chat->isChannel())) ||
        hasFailed()) {
        // Room for the status icon and its gap, which paintTimeAndStatus() takes off again at the
        // right of the time.
        m_timeWidth += historyPx(StatusWidth) + historyPx(StatusGap);
        m_timeHeight = qMax(m_timeHeight, historyPx(MinTimeHeight));
    }
    const int padX = historyPx(PadX);
    const int padY = historyPx(PadY);
    const int headerGap = historyPx(HeaderGap);
    int content = w - 2 * padX;
    HistoryMedia* media = shownMedia();
    if (media != nullptr) {
        if (hasVisualMedia()) {
            h = media->resizeGetHeight(w);
            bw = qMax(media->width(), historyPx(100));
            // Text under a picture wraps to the picture's width: 300 wide with a padX of 10 leaves
            // 280. The minimum keeps a tiny picture from squeezing the text.
            content = bw - 2 * padX;
        } else {
            // Padded media gets the room between the paddings, other media the full width.
            const int inset = media->isPadded() ? 2 * padX : 0;
            h = (media->isPadded() ? 3 * padY : 0) + media->resizeGetHeight(w - inset);
            bw = inset + media->width();
        }
        if (name || m_forward || m_reply) {
            h += headerGap;
            if (hasVisualMedia()) {
                h += headerGap;
            }
        }
    }
    // The skip from an earlier layout was made for the time width and media of that moment, so it
    // is taken out before anything is measured.
    m_text.removeTrailingSkip();
    if (!m_text.isEmpty()) {
        if (media == nullptr || media->isAboveText()) {
            // An empty block behind the last word holds the place of the time. If it does not fit
            // into the last line the text grows by a line, so the two never overlap. Media placed
            // below the text separates them, and no block is needed.
            m_text.setTrailingSkip(m_timeWidth + historyPx(15), int(m_timeHeight * 0.9));
        }
        const int tw = qMin(ceilWidth(m_text.naturalWidth()), content);
        m_textHeight = m_text.heightForWidth(tw);
        if (media == nullptr) {
            bw = tw + 2 * padX;
            // Emoji-only text counts with the height of large emoji instead of the wrapped text
            // height.
            h += (m_text.isEmojiOnly() ? largeEmojiHeight() : m_textHeight) + 2 * padY;
        } else if (media->type() == MediaKeyboard || media->type() == MediaMultiChoice) {
            bw = qMax(bw, tw + 2 * padX);
            h += m_textHeight + padY;
        } else if (media->type() == MediaPhoto || media->type() == MediaGallery) {
            // bw is left alone here, because content already held the text to the picture's width.
            h += m_textHeight + headerGap + padY;
        } else {
            bw = qMax(bw, tw + 2 * padX);
            h += m_textHeight + historyPx(10);
        }
    } else {
        m_textHeight = 0;
    }
    // With neither text nor media the bubble is just large enough for the time: a time width of 40
    // and a margin of 24 give 64.
    if (bw == 0) {
        bw = m_timeWidth + historyPx(24);
    }
    if (h == 0) {
        h = m_timeHeight + historyPx(12);
    }
    const StyleFont nameFont = historyFont(13, true);
    if (name) {
        const int nw = nameFont->metrics.horizontalAdvance(displayedSender()->displayName()) + 2 * padX + 1;
        // A long name widens the bubble no further than the content width; paint() shortens the
        // rest with an ellipsis.
        bw = qMax(bw, qMin(nw, content));
        h += nameFont->height;
    }
    if (m_forward) {
        const int fw = qMin(2 * padX + ceilWidth(m_forward->line().naturalWidth()) + 1, content);
        bw = qMax(bw, fw);
        // Wrapped only after bw has been raised for it, as the number of lines depends on the
        // final room.
        m_forward->setHeight(m_forward->line().heightForWidth(bw - 2 * padX));
        h += m_forward->height();
    }
    if (m_reply) {
        const int thumb = historyPx(40);
        // The quoted text may ask for historyPx(200) at most, so a long quotation does not stretch
        // a short answer. The name has no such limit, but the whole is still held to content.
        const int rw = historyPx(ReplyBar) +
                       qMax(ceilWidth(m_reply->name().naturalWidth()),
                            qMin(ceilWidth(m_reply->text().naturalWidth()), historyPx(200))) +
                       (m_reply->thumbnail() ? headerGap + thumb : 0) + 2 * padX + 1;
        bw = qMax(bw, qMin(rw, content));
        int replyHeight = nameFont->height + historyFont(13)->height;
        if (m_reply->thumbnail()) {
            replyHeight = qMax(replyHeight, thumb);
        }
        m_reply->setHeight(replyHeight);
        // The gaps above and below the reply are the two that headerHeight() adds.
        h += headerGap + replyHeight + headerGap;
    }
    if (!m_message->reactions().isEmpty()) {
        h += historyPx(ReactionPadY) + reactionEmojiSize();
        // An empty rectangle starts the row at x = 0, so the end of the last pill is the width of
        // all of them: a pill at 40 that is 30 wide gives 70. The list cannot be empty here. The
        // time shares the bottom line, so its width is added.
        const int total = reactionPills(QRect()).constLast().rect.right() + 1 + historyPx(ReactionGap);
        bw = qMax(bw, m_timeWidth + historyPx(24) + total);
    }
    // The space between rows belongs to the row's height, and bubbleRect() takes its gap off
    // again. The value depends on the next message, so a new neighbour calls for a new layout.
    h += groupedWithNext() ? historyPx(ItemGap) : (historyPx(GroupGap) + historyPx(ItemGap)) / 2;
    setSize(bw, h);
    return h;
}

QRect HistoryMessageView::bubbleRect() const
{
    const base::CVPeerData* chat = peer();
    const bool bookmarks = chat != nullptr && chat->isBookmarks();
    // The avatar's column is kept free for every message with a sender, even where grouping hides
    // the avatar, so that the bubbles of a group line up.
    const int avatarSpace =
        m_message->sender() != nullptr && !bookmarks ? historyPx(Avatar) + historyPx(AvatarGap) : 0;
    const bool right = m_message->isOut() && !(chat != nullptr && chat->isChannel());
    const int bottomGap = groupedWithNext() ? historyPx(ItemGap) : historyPx(10);
    // In a history 600 wide with a padX of 10, an avatar space of 40 and a bubble of 200, an
    // outgoing bubble starts at 600 - 10 - 40 - 200 - 1 = 349.
    const int x =
        right ? historyWidth() - historyPx(PadX) - avatarSpace - width() - 1 : avatarSpace + historyPx(PadX);
    return QRect(x, historyPx(ItemGap) / 2, width(), height() - bottomGap);
}

// Empty for a message without a sender and in the bookmarks. A rectangle that is not empty thus
// guarantees a sender, which paint() depends on.
QRect HistoryMessageView::avatarRect() const
{
    const base::CVPeerData* chat = peer();
    if (m_message->sender() == nullptr || (chat != nullptr && chat->isBookmarks())) {
        return {};
    }
    const bool right = m_message->isOut() && !(chat != nullptr && chat->isChannel());
    const int side = historyPx(Avatar);
    const int x = right ? historyWidth() - historyPx(PadX) - side - 1 : historyPx(PadX);
    return QRect(x, historyPx(ItemGap) / 2, side, side);
}

// Uses the forward and reply heights set by resizeGetHeight(), so it is valid only after a layout.
int HistoryMessageView::headerHeight() const
{
    return (showsSenderName() ? historyFont(13, true)->height : 0) + (m_forward ? m_forward->height() : 0) +
           (m_reply ? m_reply->height() + 2 * historyPx(HeaderGap) : 0);
}

QRect HistoryMessageView::textRect() const
{
    if (m_text.isEmpty()) {
        return {};
    }
    const HistoryMedia* media = shownMedia();
    const int padY = historyPx(PadY);
    // Text below edge-to-edge media gets no top padding, since the media already begins at the
    // bubble's border.
    int a = (media == nullptr || media->isPadded() || media->type() == MediaKeyboard ||
             media->type() == MediaMultiChoice)
                ? padY
                : 0;
    if (hasHeader()) {
        a += media != nullptr ? (media->isPadded() ? historyPx(HeaderGap) : historyPx(10)) : 0;
        a += headerHeight();
    }
    if (media != nullptr && media->isAboveText()) {
        a += media->height() + historyPx(HeaderGap);
    }
    const QRect bubble = bubbleRect();
    const int padX = historyPx(PadX);
    return QRect(bubble.left() + padX, bubble.top() + a,
                 qMin(ceilWidth(m_text.naturalWidth()), bubble.width() - 2 * padX), m_textHeight);
}

// shownMedia() must not be null here; callers check it first.
QPoint HistoryMessageView::mediaPosition() const
{
    const HistoryMedia* media = shownMedia();
    const QRect bubble = bubbleRect();
    const QRect inner = bubble.adjusted(historyPx(PadX), historyPx(PadY), -historyPx(PadX), -historyPx(PadY));
    int x = media->isPadded() ? inner.left() : bubble.left();
    int y = media->isPadded() ? inner.top() : bubble.top();
    if (hasHeader()) {
        y += (media->isPadded() ? historyPx(HeaderGap) : historyPx(10)) + headerHeight();
    }
    // A stored height of 0 means there is no text to move below. Otherwise media that follows the
    // text is pushed down by the text and one gap.
    if (!media->isAboveText() && m_textHeight != 0) {
        y += (media->type() == MediaKeyboard || media->type() == MediaMultiChoice ? historyPx(PadY)
                                                                                  : historyPx(HeaderGap)) +
             m_textHeight;
    }
    return QPoint(x, y);
}

QRect HistoryMessageView::reactionRect(int pill) const
{
    const QList<ReactionPill> pills = reactionPills(
        bubbleRect().adjusted(historyPx(PadX), historyPx(PadY), -historyPx(PadX), -historyPx(PadY)));
    // An index outside the row of pills gives an empty rectangle.
    return pill >= 0 && pill < pills.size() ? pills.at(pill).rect : QRect();
}

// Covers the bubble only: a point on the avatar is outside, although hitTest() finds a link there.
bool HistoryMessageView::contains(int x, int y) const
{
    return bubbleRect().contains(x, y);
}

// Tries the headers from top to bottom, then text, reactions, media and avatar, and stops at the
// first hit. A result of true does not promise a link: over plain text only overText is set, and a
// sender may have none.
bool HistoryMessageView::hitTest(int x, int y, base::LinkPtr& link, bool& overText)
{
    link.clear();
    overText = false;
    if (isHidden()) {
        return false;
    }
    const QRect bubble = bubbleRect();
    if (bubble.contains(x, y)) {
        const QRect inner =
            bubble.adjusted(historyPx(PadX), historyPx(PadY), -historyPx(PadX), -historyPx(PadY));
        if (inner.contains(x, y)) {
            const int dy = y - inner.top();
            int g = 0;
            if (showsSenderName()) {
                g = historyFont(13, true)->height;
                if (dy < g) {
                    link = senderLink();
                    return true;
                }
            }
            if (m_forward) {
                g += m_forward->height();
                if (dy < g) {
                    link = m_forward->link();
                    return true;
                }
            }
            if (m_reply) {
                const int top = g + historyPx(HeaderGap);
                if (dy >= top && dy < top + m_reply->height()) {
                    link = m_reply->link();
                    return true;
                }
            }
            const QRect text = textRect();
            if (text.contains(x, y)) {
                m_text.linkStateAt(link, overText, x - text.left(), y - text.top(), text.width(),
                                   Qt::AlignLeft | Qt::AlignVCenter);
                // A point in the text's box but on no text goes on to the reactions and the media.
                if (link || overText) {
                    return true;
                }
            }
            base::CVPeerData* chat = peer();
            if (chat != nullptr && !chat->isReadOnly() && !m_message->reactions().isEmpty()) {
                const QList<base::MessageReaction>& reactions = m_message->reactions();
                for (const ReactionPill& pill : reactionPills(inner)) {
                    if (!pill.rect.contains(x, y)) {
                        continue;
                    }
                    // The summed pill and a reaction of an unknown emoji are no targets.
                    if (pill.reaction >= 0 && reactions.at(pill.reaction).emoji() != 0) {
                        link = base::LinkPtr(new base::MessageReactionLink(
                            chat, m_message->id(), reactions.at(pill.reaction).reaction()));
                        return true;
                    }
                    // Pills do not overlap, so no later one can contain the point.
                    break;
                }
            }
        }
        // Tested against the bubble rather than the inner rectangle, because unpadded media
        // reaches into the padding.
        if (HistoryMedia* media = shownMedia()) {
            const QPoint at = mediaPosition();
            if (x >= at.x() && x <= at.x() + media->width() && y >= at.y() && y <= at.y() + media->height() &&
                media->hitTest(x - at.x(), y - at.y(), link)) {
                return true;
            }
        }
    }
    const QRect avatar = avatarRect();
    if (!avatar.isEmpty()) {
        const QPointF centre = QRectF(avatar).center();
        const qreal radius = avatar.width() / 2.0;
        // The half moves the test to the middle of the pixel. The avatar is a circle, so its
        // corners do not count: at a width of 30 the corner pixel is 14.5 off both ways, and 420.5
        // exceeds 225.
        const qreal dx = x + 0.5 - centre.x();
        const qreal dy = y + 0.5 - centre.y();
        if (dx * dx + dy * dy < radius * radius) {
            link = senderLink();
            return true;
        }
    }
    // An earlier step may have touched the link without scoring a hit, so it is emptied before a
    // miss is reported.
    link.clear();
    return false;
}

quint16 HistoryMessageView::textCursorAt(int x, int y) const
{
    const QRect bubble = bubbleRect();
    const QRect inner = bubble.adjusted(historyPx(PadX), historyPx(PadY), -historyPx(PadX), -historyPx(PadY));
    const QRect text = textRect();
    // A point off the text gives 0, the same value as the place before the first symbol.
    if (!bubble.contains(x, y) || !inner.contains(x, y) || !text.contains(x, y)) {
        return 0;
    }
    quint16 position = 0;
    bool after = false;
    bool over = false;
    m_text.symbolAt(position, after, over, x - text.left(), y - text.top(), text.width(),
                    Qt::AlignLeft | Qt::AlignVCenter);
    // The cursor stands between symbols: a hit on symbol 4 gives 4, or 5 if the point belongs
    // behind it.
    return quint16(position + (after ? 1 : 0));
}

} // namespace cvd::gui
