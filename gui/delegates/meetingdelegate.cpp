/*
 * Paints a meeting as title, time and host with a "more" button, and adds a "Join" or "Start"
 * button where hasAcceptButton() allows it. paint() and press() take the buttons' places from the
 * same acceptRect() and moreRect(), so what is drawn and what reacts stay together. press() notes
 * the button that was hit through setPressed(), and releaseOnRow() emits clicked() for the row.
 */
#include "gui/delegates/meetingdelegate.h"

#include "base/objects/scheduledmeeting.h"
#include "core/datetimeutils.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "models/basemeetingsmodel.h"

#include <QDateTime>
#include <QPainter>

namespace cvd::gui {

MeetingDelegate::MeetingDelegate(bool compact, QObject* parent)
    : RowButtonsDelegate(parent)
    , m_compact(compact)
{}

// A meeting that already has a chat gets no button, whoever owns it. Otherwise an own meeting or a
// pending request is enough. Roles without data read as false, so such a row has none.
bool MeetingDelegate::hasAcceptButton(const QModelIndex& index)
{
    if (index.data(BaseMeetingsModel::HasChatRole).toBool()) {
        return false;
    }
    if (index.data(BaseMeetingsModel::OwnRole).toBool()) {
        return true;
    }
    return index.data(BaseMeetingsModel::PendingRequestRole).toBool();
}

bool MeetingDelegate::showsAccept(const QModelIndex& index) const
{
    return hasAcceptButton(index);
}

QSize MeetingDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, px(100));
}

void MeetingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    using namespace rows;
    painter->save();
    const QRect& r = option.rect;
    // A pending request goes before ownership: a row with both says "Join". The text is empty only
    // when neither holds, and then hasAcceptButton() is false too, so no button is painted without
    // a text.
    const QString button = index.data(BaseMeetingsModel::PendingRequestRole).toBool() ? tr("Join")
                           : index.data(BaseMeetingsModel::OwnRole).toBool()          ? tr("Start")
                                                                                      : QString();
    const bool withAccept = hasAcceptButton(index);
    const QRect content = r.adjusted(px(14), px(9), -px(14), -px(9));
    const int x = r.left() + px(14);
    const int second = x + px(20);
    const int width = r.width();
    // The room of the accept button is given up only where there is one. In a row 400 wide, with
    // px(n) equal to n, the title gets 264 beside the button and 338 without it.
    const int titleWidth = width - px(30) - px(14) - (withAccept ? px(70) + px(4) : 0) - px(4) - px(14);
    const StyleFont titleFont = font(14, true);
    const StyleFont textFont = font(14);

    const QDateTime start =
        QDateTime::fromSecsSinceEpoch(index.data(BaseMeetingsModel::StartRole).toLongLong());
    // The time starts px(14) + px(20) into the row, behind the badge, which is the px(34) taken
    // off here.
    const QString time = textFont->metrics.elidedText(
        formatDateTime(start, m_compact ? QStringLiteral("hh:mm |") : QStringLiteral("hh:mm dddd, MMMM d")),
        Qt::ElideRight, width - px(14) - px(34));

    const auto* meeting = static_cast<const base::meetings::ScheduledMeeting*>(
        index.data(BaseMeetingsModel::MeetingRole).value<void*>());
    painter->setFont(titleFont->font);
    painter->setPen(Qt::black);
    painter->drawText(x, content.top() + titleFont->ascent,
                      titleFont->metrics.elidedText(meeting != nullptr ? meeting->title() : tr("Unknown"),
                                                    Qt::ElideRight, qMax(titleWidth, 0)));

    const int timeTop = content.top() + titleFont->height + 2 * px(4);
    painter->setFont(textFont->font);
    painter->setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    painter->drawText(second, timeTop + textFont->ascent, time);
    if (m_compact) {
        const int advance = textFont->metrics.horizontalAdvance(time);
        // Measured from the row's left edge: a time 50 wide that starts 34 in ends at 84, and the
        // countdown follows 7 later at 91.
        const int extraX = advance + px(7) + px(34);
        painter->setPen(guiStyle().color(ColorSlot::Accent).color());
        painter->drawText(
            r.left() + extraX, timeTop + textFont->ascent,
            textFont->metrics.elidedText(index.data(BaseMeetingsModel::CountdownRole).toString(),
                                         Qt::ElideRight, qMax(width - px(14) - extraX, 0)));
    }
    // A row without a meeting counts as not pending and gets the ordinary badge, beside the title
    // "Unknown".
    const bool pending = meeting != nullptr && meeting->isPendingRequest();
    if (const StylePixmap* badge = icon(pending ? IconSlot::BadgeInvitation : IconSlot::BadgeMeeting)) {
        painter->drawPixmap(x, timeTop + (textFont->height - badge->height()) / 2, badge->pixmap());
    }
    painter->setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    painter->drawText(x, timeTop + textFont->height + px(4) + textFont->ascent,
                      textFont->metrics.elidedText(index.data(BaseMeetingsModel::HostRole).toString(),
                                                   Qt::ElideRight, width - px(14) - px(14)));

    if (withAccept) {
        paintAcceptButton(*painter, acceptRect(r), button);
    }
    paintMoreButton(*painter, moreRect(r, index));
    painter->restore();
}

bool MeetingDelegate::press(const QRect& row, const QModelIndex& index, const QPoint& position)
{
    // The accept button has to be both hit and present, because acceptRect() is worked out from
    // the row alone.
    const bool accept = !index.data(BaseMeetingsModel::HasChatRole).toBool() &&
                        acceptRect(row).contains(position) && hasAcceptButton(index);
    // At most one button is noted, the accept button first. A press elsewhere on the row passes
    // false for both and still returns true.
    setPressed(index, accept, !accept && moreRect(row, index).contains(position));
    return true;
}

bool MeetingDelegate::releaseOnRow(const QModelIndex& index)
{
    emit clicked(index);
    return true;
}

} // namespace cvd::gui
