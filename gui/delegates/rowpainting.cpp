#include "gui/delegates/rowpainting.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "base/objects/cvuser.h"
#include "core/datetimeutils.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/style/stylepixmap.h"
#include "gui/text/richtext.h"
#include "gui/text/textstyle.h"
#include "gui/widgets/scaledpx.h"

#include <QDateTime>
#include <QPainter>

namespace cvd::gui::rows {

StyleFont font(int baseSize, bool semibold, int flags)
{
    return StyleFont(px(baseSize), flags, semibold ? 1 : 0);
}

const StylePixmap* icon(std::optional<IconSlot> slot)
{
    if (!slot) {
        return nullptr;
    }
    const StylePixmap* found = guiStyle().icon(*slot);
    return found != nullptr && !found->isNull() ? found : nullptr;
}

std::optional<IconSlot> kindBadge(const base::CVPeerData& peer, bool white)
{
    const base::CVUser* user = peer.asUser();
    if (peer.isChat()) {
        return white ? IconSlot::BadgeGroupWhite : IconSlot::BadgeGroup;
    }
    if (peer.isChannel()) {
        return white ? IconSlot::BadgeChannelWhite : IconSlot::BadgeChannel;
    }
    if (user != nullptr && user->isBot()) {
        return white ? IconSlot::BadgeBotWhite : IconSlot::BadgeBot;
    }
    if (peer.isAnonymousChat()) {
        return white ? IconSlot::BadgeAnonymousChatWhite : IconSlot::BadgeAnonymousChat;
    }
    if (peer.isExternalUser()) {
        return white ? IconSlot::BadgeEmailWhite : IconSlot::BadgeEmail;
    }
    if (user != nullptr && user->isSystem()) {
        return white ? IconSlot::BadgeSystemUserWhite : IconSlot::BadgeSystemUser;
    }
    return std::nullopt;
}

std::optional<IconSlot> deliveryIcon(const base::HistoryMessage* message, bool current)
{
    if (message == nullptr || message->isHidden() || message->isDeleted()) {
        return std::nullopt;
    }
    if (message->needsResend()) {
        return IconSlot::SendFailed;
    }
    if (message->isLocal()) {
        return current ? IconSlot::SendingClockWhite : IconSlot::SendingClock;
    }
    const base::History* history = message->history();
    const base::CVPeerData* chat = history != nullptr ? history->peer() : nullptr;
    if (!message->isOut() || !message->isMessage() || chat == nullptr || chat->isChannel() ||
        chat->isBookmarks()) {
        return std::nullopt;
    }
    // Read by the mark the updates told, or as the server sent it, before any such update came.
    if (!message->isUnread() || message->id() <= history->serverReadUntil(false)) {
        return current ? IconSlot::ReadWhite : IconSlot::Read;
    }
    return current ? IconSlot::SentWhite : IconSlot::Sent;
}

QString rowTime(qint64 seconds)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds);
    return formatDateTime(time, time.date() == QDate::currentDate() ? QStringLiteral("h:mm")
                                                                    : QStringLiteral("d.MM.yy"));
}

QString senderPrefix(const base::HistoryMessage* message)
{
    if (message == nullptr || !message->isMessage() || message->isForwarded() || message->isHidden() ||
        message->isDeleted()) {
        return {};
    }
    if (message->isOut()) {
        return QCoreApplication::translate("cvd::gui::CommonDelegate", "You:");
    }
    const base::History* history = message->history();
    base::CVSender* sender = message->sender();
    if (history == nullptr || history->peer() == nullptr || !history->peer()->isChat() || sender == nullptr) {
        return {};
    }
    base::CVPeerData* peer = sender->asPeer();
    const base::CVUser* user = peer != nullptr ? peer->asUser() : nullptr;
    const QString first = user != nullptr ? user->firstName() : sender->displayName();
    return first + QLatin1Char(':');
}

RowGeometry::RowGeometry(const QRect& option, int columnGap)
    : content(option.adjusted(px(9), px(9), -px(9), -px(9)))
    , avatar(content.topLeft(), QSize(px(50), px(50)))
    , column(content.adjusted(px(50) + px(columnGap), 0, 0, 0))
    , baseline(column.top() + px(3) + font(13, true)->ascent)
    , line2Top(column.bottom() - (font(13)->height + px(3)))
{}

int RowGeometry::iconTop(int iconHeight) const
{
    return column.top() + (font(13)->descent + px(3) + font(13, true)->ascent - iconHeight) / 2;
}

bool RowGeometry::hasLine2() const
{
    return line2Top >= -font(13)->height;
}

void paintTwoLineRow(QPainter& painter, const RowGeometry& g, const TwoLineRow& row)
{
    const StyleFont nameFont = font(13, true);
    const StyleFont lineFont = font(13);
    const QRect& c = g.column;
    const int gap = px(9) / 4;
    const StylePixmap* status = icon(row.status);
    const StylePixmap* badge = icon(row.badge);
    const int statusRoom = status != nullptr ? status->width() + gap : 0;
    const int badgeRoom = badge != nullptr ? badge->width() + px(6) : 0;

    if (status != nullptr) {
        painter.drawPixmap(c.right() - gap - row.timeWidth - status->width(), g.iconTop(status->height()),
                           status->pixmap());
    }
    if (badge != nullptr) {
        painter.drawPixmap(c.left(), g.iconTop(badge->height()) + px(3) - 1, badge->pixmap());
    }

    const int nameWidth = c.width() - statusRoom - badgeRoom - row.timeWidth - px(9);
    painter.setFont(nameFont->font);
    painter.setPen(row.nameColor.pen());
    painter.drawText(c.left() + badgeRoom, g.baseline,
                     nameFont->metrics.elidedText(row.name, Qt::ElideRight, qMax(nameWidth, 0)));
    if (!row.time.isEmpty()) {
        painter.setFont(font(12)->font);
        painter.setPen(row.timeColor.pen());
        painter.drawText(c.right() - row.timeWidth, g.baseline, row.time);
    }

    if (!g.hasLine2()) {
        return;
    }
    int left = c.left();
    int available = c.width() - row.line2Reserve;
    if (!row.prefix.isEmpty()) {
        const int width = lineFont->metrics.horizontalAdvance(row.prefix);
        painter.setFont(lineFont->font);
        painter.setPen(row.prefixColor.pen());
        painter.drawText(QRect(left, g.line2Top, width, lineFont->height), Qt::AlignLeft | Qt::AlignVCenter,
                         row.prefix);
        left += width + px(5);
        available -= width + px(5);
    }
    if (row.line2 != nullptr && available > 0) {
        if (row.inverted) {
            setRichTextStyle(&guiStyle().textStyle(1));
        }
        painter.setPen(row.line2Color.pen());
        row.line2->paintElided(painter, left, g.line2Top, available, 1, Qt::AlignLeft, 0, -1, 0,
                               row.line2Marked);
        if (row.inverted) {
            setRichTextStyle(nullptr);
        }
    }
}

void paintAvatarDot(QPainter& painter, const QRect& avatar, int size, int inset, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRect(avatar.right() - inset, avatar.bottom() - inset, size, size));
    painter.restore();
}

void paintSectionHeader(QPainter& painter, const QRect& rect, const QString& text)
{
    painter.save();
    paintListSectionHeader(painter, rect, text);
    painter.restore();
}

void paintAcceptButton(QPainter& painter, const QRect& rect, const QString& text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(guiStyle().color(ColorSlot::Accent).color());
    painter.drawRoundedRect(rect, px(4), px(4));
    painter.setPen(Qt::white);
    painter.setFont(font(14)->font);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

void paintMoreButton(QPainter& painter, const QRect& rect)
{
    if (const StylePixmap* dots = icon(IconSlot::ThreeDots)) {
        painter.drawPixmap(rect.left() + (rect.width() - dots->width()) / 2 + 1,
                           rect.top() + (rect.height() - dots->height()) / 2 + 1, dots->pixmap());
    }
}

QRect atTopRight(const QRect& relative, const QRect& row)
{
    return relative.translated(row.left() + row.width(), row.top());
}

} // namespace cvd::gui::rows
