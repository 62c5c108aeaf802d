#pragma once

#include "gui/history/items/historyitemview.h"
#include "gui/text/richtext.h"

#include <QCoreApplication>
#include <QSharedPointer>

#include <memory>

namespace cvd::base {
class CVPeerData;
class CVSender;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::gui {

class ForwardInfo;
class HistoryMedia;
class ReplyInfo;
class StyleColor;

// An ordinary message as a bubble: sender name, forward line, reply preview, text, media item,
// time label with the delivery mark, and the reaction pills; beside it the sender's avatar.
class HistoryMessageView : public HistoryItemView
{
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    // The pills shown at most: past it the last pill sums the counts of the reactions it stands for.
    static constexpr int MaxShownReactions = 8;

    explicit HistoryMessageView(base::HistoryMessage* message);
    ~HistoryMessageView() override;

    base::HistoryMessage* message() const { return m_message; }
    // Takes the message's text, forward source, reply and media again.
    void refresh();
    // A media object of the message changed.
    void onMediaUpdated();

    void mouseMove(const QPoint& point) override;
    void mousePress(const QPoint& point) override;
    void mouseRelease(const QPoint& point) override;
    bool isSelectable() const override { return !isHidden(); }
    QString selectedText(TextRange selection) const override;
    TextRange adjustSelection(TextRange selection, SelectionUnit unit) const override;
    int resizeGetHeight(int width) override;
    void paint(QPainter& painter, int top, quint8 state, TextRange selection) override;
    bool hitTest(int x, int y, base::LinkPtr& link, bool& overText) override;
    quint16 textCursorAt(int x, int y) const override;
    bool contains(int x, int y) const override;
    void updateTimeText() override;

    const RichText& text() const { return m_text; }
    const QString& timeText() const { return m_timeText; }
    int timeWidth() const { return m_timeWidth; }
    int timeHeight() const { return m_timeHeight; }
    int textHeight() const { return m_textHeight; }
    // The media item shown; null when there is none or it is empty.
    HistoryMedia* shownMedia() const;
    HistoryMedia* media() const { return m_media.get(); }
    // Replaces the media item (a copy made elsewhere, for instance).
    void setMedia(std::unique_ptr<HistoryMedia> media);
    const ForwardInfo* forward() const { return m_forward.get(); }
    const ReplyInfo* reply() const { return m_reply.get(); }

    bool isOutgoingBubble() const;
    bool showsReadStatus() const;
    bool showsSenderName() const;
    bool groupedWithNext() const;
    bool groupedWithPrevious() const;
    bool isReadByPeer() const;
    bool hasVisualMedia() const;
    bool hasFailed() const;
    // The delivery mark beside the time, as painted.
    enum class Delivery
    {
        None,
        Pending,
        Sent,
        Read,
        Failed,
    };
    Delivery delivery() const;
    // The forward source of a forwarded message, else the author.
    base::CVSender* displayedSender() const;
    base::LinkPtr senderLink();

    QRect bubbleRect() const;
    QRect avatarRect() const;
    QRect textRect() const;
    int headerHeight() const;
    // A pill in row coordinates: the reaction's of that index, or the one summing the rest at the
    // last place; empty past the last pill.
    QRect reactionRect(int pill) const;
    // The shown media's top-left corner in row coordinates.
    QPoint mediaPosition() const;

private:
    base::CVPeerData* peer() const;
    bool hasHeader() const;
    // A reaction's pill, or with no reaction the one that sums those past the shown ones.
    struct ReactionPill
    {
        qsizetype reaction = -1;
        int count = 0;
        bool chosen = false;
        QRect rect;
    };

    int reactionEmojiSize() const;
    bool showsReactionCount(int count) const;
    // The pills along the bottom of the bubble's inner rectangle, walked once.
    QList<ReactionPill> reactionPills(const QRect& inner) const;
    int mediaTop() const;
    // A row point in the media's coordinates.
    QPoint toMedia(const QPoint& point) const;
    bool drawsBubble() const;
    bool drawsTail() const;
    void paintTimeAndStatus(QPainter& painter, const QRect& rect, bool overMedia) const;
    void paintReactions(QPainter& painter, const QRect& inner) const;
    void paintTail(QPainter& painter, const QRect& avatar, const QRect& bubble, const StyleColor& fill) const;

    base::HistoryMessage* m_message;
    RichText m_text;
    QString m_timeText;
    int m_timeWidth = 0;
    int m_timeHeight = 0;
    int m_textHeight = 0;
    std::unique_ptr<HistoryMedia> m_media;
    std::unique_ptr<ForwardInfo> m_forward;
    std::unique_ptr<ReplyInfo> m_reply;
    base::LinkPtr m_senderLink;
};

} // namespace cvd::gui
