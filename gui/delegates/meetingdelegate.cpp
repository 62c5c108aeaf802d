#include "gui/delegates/meetingdelegate.h"

#include "base/objects/scheduledmeeting.h"
#include "core/datetimeutils.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "models/basemeetingsmodel.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

MeetingDelegate::MeetingDelegate(bool compact, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_compact(compact)
    , m_acceptButtonRect(-px(14) - px(70), px(9), px(70), px(25))
    , m_moreButtonRect(-px(14) - px(30), px(9), px(30), px(25))
{}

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

QRect MeetingDelegate::acceptRect(const QRect& row) const
{
    return rows::atTopRight(m_acceptButtonRect, row);
}

QRect MeetingDelegate::moreRect(const QRect& row, const QModelIndex& index) const
{
    const int shift = hasAcceptButton(index) ? px(70) + px(4) : 0;
    return rows::atTopRight(m_moreButtonRect.translated(-shift, 0), row);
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
    const QString button = index.data(BaseMeetingsModel::PendingRequestRole).toBool() ? tr("Join")
                           : index.data(BaseMeetingsModel::OwnRole).toBool()          ? tr("Start")
                                                                                      : QString();
    const bool withAccept = hasAcceptButton(index);
    const QRect content = r.adjusted(px(14), px(9), -px(14), -px(9));
    const int x = r.left() + px(14);
    const int second = x + px(20);
    const int width = r.width();
    const int titleWidth = width - px(30) - px(14) - (withAccept ? px(70) + px(4) : 0) - px(4) - px(14);
    const StyleFont titleFont = font(14, true);
    const StyleFont textFont = font(14);

    const QDateTime start =
        QDateTime::fromSecsSinceEpoch(index.data(BaseMeetingsModel::StartRole).toLongLong());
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
    painter->setPen(DarkGrey);
    painter->drawText(second, timeTop + textFont->ascent, time);
    if (m_compact) {
        const int advance = textFont->metrics.horizontalAdvance(time);
        const int extraX = advance + px(7) + px(34);
        painter->setPen(Brand);
        painter->drawText(
            r.left() + extraX, timeTop + textFont->ascent,
            textFont->metrics.elidedText(index.data(BaseMeetingsModel::CountdownRole).toString(),
                                         Qt::ElideRight, qMax(width - px(14) - extraX, 0)));
    }
    const bool pending = meeting != nullptr && meeting->isPendingRequest();
    if (const StylePixmap* badge = icon(pending ? InvitationBadge : MeetingBadge)) {
        painter->drawPixmap(x, timeTop + (textFont->height - badge->height()) / 2, badge->pixmap());
    }
    painter->setPen(DarkGrey);
    painter->drawText(x, timeTop + textFont->height + px(4) + textFont->ascent,
                      textFont->metrics.elidedText(index.data(BaseMeetingsModel::HostRole).toString(),
                                                   Qt::ElideRight, width - px(14) - px(14)));

    if (withAccept) {
        paintAcceptButton(*painter, acceptRect(r), button);
    }
    paintMoreButton(*painter, moreRect(r, index));
    painter->restore();
}

bool MeetingDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) {
        return false;
    }
    const QPoint position = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!index.data(BaseMeetingsModel::HasChatRole).toBool() &&
            acceptRect(option.rect).contains(position) && hasAcceptButton(index)) {
            m_acceptPressed = true;
            m_morePressed = false;
        } else {
            m_acceptPressed = false;
            m_morePressed = moreRect(option.rect, index).contains(position);
        }
        m_pressedIndex = index;
        return true;
    case QEvent::MouseMove:
        if (m_acceptPressed && !acceptRect(option.rect).contains(position)) {
            m_acceptPressed = false;
            m_pressedIndex = QModelIndex();
        }
        if (m_morePressed && !moreRect(option.rect, index).contains(position)) {
            m_morePressed = false;
            m_pressedIndex = QModelIndex();
        }
        return false;
    case QEvent::MouseButtonRelease: {
        const bool sameRow = m_pressedIndex.isValid() && QModelIndex(m_pressedIndex) == index;
        const bool acceptPressed = std::exchange(m_acceptPressed, false);
        const bool morePressed = std::exchange(m_morePressed, false);
        m_pressedIndex = QModelIndex();
        if (!sameRow) {
            return false;
        }
        if (acceptPressed && acceptRect(option.rect).contains(position) && hasAcceptButton(index)) {
            emit accepted(index);
        } else if (morePressed && moreRect(option.rect, index).contains(position)) {
            emit more(index);
        } else {
            emit clicked(index);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace cvd::gui
