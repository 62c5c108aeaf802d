/*
 * Paints a row of the calendar page from the model's roles and resolves the mouse on it by hand,
 * since its buttons are drawn and are not widgets. The rectangles from buttonRect and moreRect
 * serve both the painting and the hit tests, so the two move together. editorEvent keeps one press
 * and one pair of hover flags for the whole list, and paint applies the flags just to the row
 * under the mouse. hasButton decides about the button for the height, the painting and the click
 * alike.
 */
#include "gui/widgets/calendar/calendarmeetingdelegate.h"

#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"
#include "core/datetimeutils.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelcalendar.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int MaxAvatars = 4;

// The registry behind the list's model, through any proxies above it.
base::ContextModel* contextModelOf(const QAbstractItemModel* model)
{
    // The walk stops at the nearest ContextMember, even if that is itself a proxy; one without a
    // context gives null and the search goes no deeper. A model that is neither a member nor a
    // proxy also ends in null, and paintAvatars then draws nothing.
    while (model != nullptr) {
        if (const auto* member = dynamic_cast<const base::ContextMember*>(model)) {
            return member->context() != nullptr ? member->model() : nullptr;
        }
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        model = proxy != nullptr ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

QColor stripeColor(const QModelIndex& index)
{
    // The role carries a bare void pointer, so the model must put a ScheduledMeeting pointer there
    // and nothing else. A row without a meeting falls through to the pending flag: orange while
    // pending, green otherwise.
    if (auto* meeting = static_cast<base::meetings::ScheduledMeeting*>(
            index.data(ModelCalendar::MeetingRole).value<void*>())) {
        switch (meeting->status()) {
        case 0:
            return guiStyle().color(ColorSlot::CalendarOrange).color();
        case 1:
            return guiStyle().color(ColorSlot::CalendarGreen).color();
        case 2:
            return guiStyle().color(ColorSlot::CalendarAmber).color();
        // An invalid colour becomes an empty brush in paint, so a row with another status shows no
        // stripe.
        default:
            return QColor();
        }
    }
    return guiStyle()
        .color(index.data(ModelCalendar::PendingRequestRole).toBool() ? ColorSlot::CalendarOrange
                                                                      : ColorSlot::CalendarGreen)
        .color();
}

} // namespace

CalendarMeetingDelegate::CalendarMeetingDelegate(int, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_padding(px(5))
    , m_timeWidth(px(40))
    , m_stripeWidth(px(4))
    , m_titleFont(px(15), 0, 0)
    , m_hostFont(px(14), 0, 0)
{
    const int h = px(14);
    const int v = px(9);
    const int m = px(30);
    // Relative to the row's top left. The left edge is the same sum as x0 in paint, which puts the
    // button under the title, and the top lies below the title and host lines.
    m_buttonRect = QRect(3 * h + m_stripeWidth + m_timeWidth,
                         m_titleFont->height + 2 * m_padding + m_hostFont->height + v, px(70), px(25));
    // Relative to the row's top right, hence the negative x: unscaled, it starts 44 left of that
    // corner and is 30 wide, which leaves the margin of 14.
    m_moreRect = QRect(-(m + h), v, m, px(25));
}

bool CalendarMeetingDelegate::hasButton(const QModelIndex& index)
{
    // A chat rules the button out, even for an own or pending meeting.
    if (index.data(ModelCalendar::HasChatRole).toBool()) {
        return false;
    }
    return index.data(ModelCalendar::OwnRole).toBool() ||
           index.data(ModelCalendar::PendingRequestRole).toBool();
}

QSize CalendarMeetingDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Unscaled, a row is 100 high with a button and 65 without one.
    return QSize(-1, px(100) - (hasButton(index) ? 0 : px(10) + px(25)));
}

void CalendarMeetingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QRect r = option.rect;
    const int h = px(14);
    const int v = px(9);
    const int m = px(30);
    const int p = m_padding;
    const int top = r.top() + v;
    const int x0 = m_timeWidth + 3 * h + m_stripeWidth;
    const int right = r.width() - h;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool withButton = hasButton(index);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    const StyleFont timeFont(px(17), 0, 0);
    const QString time =
        formatDateTime(QDateTime::fromSecsSinceEpoch(index.data(ModelCalendar::StartRole).toLongLong()),
                       QStringLiteral("hh:mm"));
    painter->setFont(timeFont->font);
    painter->setPen(Qt::black);
    // Right-aligned: the time ends one margin before the stripe, whatever its width.
    painter->drawText(m_timeWidth + h - timeFont->metrics.horizontalAdvance(time), top + timeFont->ascent,
                      time);

    // Avatars are 2 * d wide and step by e, so they overlap: unscaled, 30 wide every 20, and four
    // take 30 + 3 * 20 = 90. A longer list still takes four places.
    const int d = m / 2;
    const int e = (4 * d) / 3;
    const int participants = int(index.data(ModelCalendar::ParticipantsRole).toList().size());
    const int avatarsWidth = 2 * d + e * (qMin(participants, MaxAvatars) - 1);
    const int available = (right - x0) - p - m;
    // The title gives up room only when the avatars need less than half of it: with 90 for the
    // avatars, 181 is enough and 180 is not. The same comparison guards paintAvatars below; if the
    // two differed, avatars could cover the title.
    const int titleWidth = available > 2 * avatarsWidth ? available - (p + avatarsWidth) : available;

    painter->setFont(m_titleFont->font);
    painter->drawText(x0, top + m_titleFont->ascent,
                      m_titleFont->metrics.elidedText(index.data(ModelCalendar::TitleRole).toString(),
                                                      Qt::ElideRight, titleWidth));
    painter->setFont(m_hostFont->font);
    painter->setPen(guiStyle().color(ColorSlot::DarkGreyText).pen());
    painter->drawText(x0, top + m_titleFont->height + p + m_hostFont->ascent,
                      m_hostFont->metrics.elidedText(index.data(ModelCalendar::HostRole).toString(),
                                                     Qt::ElideRight, right - x0));

    const QColor stripe = stripeColor(index);
    painter->setPen(Qt::NoPen);
    painter->setBrush(stripe.isValid() ? QBrush(stripe) : QBrush());
    painter->drawRect(m_timeWidth + 2 * h, top, m_stripeWidth, m_titleFont->height + m_hostFont->height + p);

    if (withButton) {
        const QRect button = buttonRect(r);
        const QColor green = guiStyle().color(ColorSlot::CalendarGreen).color();
        // The hover flag belongs to the list and not to a row, so without the test of hovered
        // other rows would light up their buttons too.
        painter->setBrush(hovered && m_hoverButton ? green.lighter(110) : green);
        painter->drawRoundedRect(button, px(4), px(4));
        // Pending wins over own, so a row with both reads "Join". hasButton has already made sure
        // that one of them is set.
        const QString text = index.data(ModelCalendar::PendingRequestRole).toBool() ? tr("Join")
                             : index.data(ModelCalendar::OwnRole).toBool()          ? tr("Start")
                                                                                    : QString();
        painter->setPen(Qt::white);
        painter->drawText(button, Qt::AlignCenter, text);
    }

    const QRect more = moreRect(r);
    if (hovered && m_hoverMore) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(guiStyle().color(ColorSlot::Separator).brush());
        // The disc takes its height from the rectangle's width, so it reaches above and below the
        // area that reacts to the mouse: unscaled, 30 against 25.
        painter->drawEllipse(
            QRect(more.x(), more.center().y() - more.width() / 2, more.width(), more.width()));
    }
    if (const StylePixmap* dots = guiStyle().icon(IconSlot::ThreeDots); dots != nullptr && !dots->isNull()) {
        const QRect icon(QPoint(), QSize(dots->width(), dots->height()));
        painter->drawPixmap(icon.translated(more.center() - icon.center() + QPoint(1, 1)).topLeft(),
                            dots->pixmap());
    }

    int separatorY = top + m_titleFont->height + p + m_hostFont->height + p + p;
    if (withButton) {
        separatorY += p + px(25);
    }
    painter->setPen(guiStyle().color(ColorSlot::Separator).pen());
    painter->drawLine(x0, separatorY, right, separatorY);

    if (2 * avatarsWidth < available && participants > 0) {
        paintAvatars(painter, index, more, avatarsWidth);
    }
    painter->restore();
}

// Draws from left to right, in a strip that ends one padding before the three-dots button. It
// leaves the painter's pen, brush and font changed, which is why paint calls it last, right before
// restore.
void CalendarMeetingDelegate::paintAvatars(QPainter* painter, const QModelIndex& index, const QRect& more,
                                           int avatarsWidth) const
{
    base::ContextModel* context = contextModelOf(index.model());
    if (context == nullptr) {
        return;
    }
    const QVariantList ids = index.data(ModelCalendar::ParticipantsRole).toList();
    const int n = int(ids.size());
    const int d = px(30) / 2;
    const int e = (4 * d) / 3;
    const StyleFont font(px(12), 0, 0);
    int x = more.x() - avatarsWidth - m_padding;
    const int y = more.y() + more.height() / 2 - d;
    int drawn = 0;
    for (const QVariant& id : ids) {
        base::CVUser* user = context->user(id.toLongLong());
        // An id without a user takes no place; the next avatar moves up into it.
        if (user == nullptr) {
            continue;
        }
        paintPeerAvatar(*painter, *user, QRect(x, y, 2 * d, 2 * d), font, px(1), 0);
        x += e;
        ++drawn;
        // Above four participants, three avatars are followed by a counter in the fourth place:
        // seven give three avatars and "+4", while exactly four are all drawn. The 3 in the text
        // stands for MaxAvatars - 1 and has to change with it.
        if (n > MaxAvatars && drawn == MaxAvatars - 1) {
            const QRect circle(x, y, 2 * d, 2 * d);
            painter->setPen(Qt::NoPen);
            painter->setBrush(guiStyle().color(ColorSlot::CalendarGreen).brush());
            painter->drawEllipse(circle);
            painter->setPen(Qt::white);
            painter->setFont(font->font);
            painter->drawText(circle, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("+%1").arg(n - 3));
            break;
        }
    }
}

// Holds a press until its release and then emits at most one signal. Presses are consumed,
// releases only when they end on the row where they began, and moves are left to the view.
bool CalendarMeetingDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QRect button = buttonRect(option.rect);
    const QRect more = moreRect(option.rect);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The action button is tested first, so at most one of the two flags is set.
        m_pressedOnButton =
            !index.data(ModelCalendar::HasChatRole).toBool() && button.contains(pos) && hasButton(index);
        m_pressedOnMore = !m_pressedOnButton && more.contains(pos);
        // A persistent index follows its row when others are inserted or removed before the
        // release, and turns invalid if the row itself goes.
        m_pressedIndex = index;
        m_pressPos = pos;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        bool handled = false;
        if (m_pressedIndex.isValid() && index == m_pressedIndex) {
            // Anything that is not a completed press on a button counts as a click on the row,
            // including a press that slid off its button by less than the drag distance.
            if (m_pressedOnButton && button.contains(pos) && hasButton(index)) {
                emit accepted(index);
            } else if (m_pressedOnMore && more.contains(pos)) {
                emit this->more(index);
            } else {
                emit clicked(index);
            }
            handled = true;
        }
        // The press ends here even if the release was on another row, so nothing is carried over
        // to the next one.
        m_pressedOnButton = false;
        m_pressedOnMore = false;
        m_pressedIndex = QPersistentModelIndex();
        return handled;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        const bool hoverButton = button.contains(pos);
        const bool hoverMore = more.contains(pos);
        bool changed = hoverButton != m_hoverButton || hoverMore != m_hoverMore;
        m_hoverButton = hoverButton;
        m_hoverMore = hoverMore;
        // Leaving the button cancels its press for good: coming back before the release gives a
        // plain row click.
        if (m_pressedOnButton && !hoverButton) {
            m_pressedOnButton = false;
            changed = true;
        } else if (m_pressedOnMore && !hoverMore) {
            m_pressedOnMore = false;
            changed = true;
        }
        // A hand's jitter keeps the press; a longer move gives it up.
        if (m_pressedIndex.isValid() &&
            (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // With a drag distance of 10, a move by (6, 5) adds up to 11 and drops the press, so
            // the release emits nothing, even over the button.
            m_pressedIndex = QPersistentModelIndex();
        }
        if (changed && model != nullptr) {
            // The delegate holds no view, so it asks for the row's repaint through the model's
            // signal.
            emit model->dataChanged(index, index);
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace cvd::gui
