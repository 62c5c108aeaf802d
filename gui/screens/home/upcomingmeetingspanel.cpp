#include "gui/screens/home/upcomingmeetingspanel.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/scheduledmeeting.h"
#include "gui/delegates/meetingdelegate.h"
#include "gui/meetings/meetingactionsmenu.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "models/basemeetingsmodel.h"
#include "models/modelmeetingsproxy.h"

#include <QPainter>

namespace cvd::gui {

namespace {

const StylePixmap& illustration()
{
    return *guiStyle().icon(IconSlot::ScheduleNewMeeting);
}

} // namespace

UpcomingMeetingsPanel::UpcomingMeetingsPanel(QWidget* parent, base::Context* context)
    : CVWidget(parent)
    , m_context(context)
    , m_model(new ModelMeetingsProxy(context, ModelMeetingsProxy::Upcoming, this))
    , m_emptyLabel(new Label(this, tr("No upcoming meetings today"), StyleFont(px(14), 0, 0)))
    , m_scheduleButton(new TextButton(this, tr("Click to schedule"), TextButton::Link, StyleColor(Qt::black),
                                      StyleColor(Qt::black), StyleFont(px(14), StyleFontData::Bold, 0)))
    , m_list(new ListView(this, ListView::FadeBarOnLeave))
    , m_delegate(std::make_unique<MeetingDelegate>(true, nullptr))
{
    m_emptyLabel->adjustSize();
    m_scheduleButton->adjustSize();
    connect(m_scheduleButton, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showCreateScheduledMeeting(); });
    m_list->setAccessibleName(tr("Upcoming Meetings"));
    m_list->setItemDelegate(m_delegate.get());
    connect(m_delegate.get(), &MeetingDelegate::accepted, this, &UpcomingMeetingsPanel::onMeetingAccepted);
    connect(m_delegate.get(), &MeetingDelegate::more, this, &UpcomingMeetingsPanel::onMeetingMore);
    m_list->setModel(m_model);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &UpcomingMeetingsPanel::updateVisibility);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &UpcomingMeetingsPanel::updateVisibility);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &UpcomingMeetingsPanel::updateVisibility);
    connect(m_model, &QAbstractItemModel::modelReset, this, &UpcomingMeetingsPanel::updateVisibility);
    connect(&m_refreshTimer, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
    m_refreshTimer.setInterval(RefreshMs);
    updateVisibility();
}

UpcomingMeetingsPanel::~UpcomingMeetingsPanel()
{
    // The model is a child and outlives the timer; its reset on destruction must not reach us.
    m_model->disconnect(this);
    m_list->setModel(nullptr);
}

void UpcomingMeetingsPanel::setDate(const QDate& day)
{
    m_model->setDate(day);
    updateVisibility();
}

void UpcomingMeetingsPanel::updateVisibility()
{
    const bool rows = m_model->rowCount() > 0;
    if (rows) {
        m_refreshTimer.start();
    } else {
        m_refreshTimer.stop();
    }
    m_list->setVisible(rows);
    m_emptyLabel->setVisible(!rows);
    m_scheduleButton->setVisible(!rows);
    update();
}

void UpcomingMeetingsPanel::onMeetingAccepted(const QModelIndex& index)
{
    if (m_context == nullptr) {
        return;
    }
    const quint64 id = index.data(BaseMeetingsModel::IdRole).toULongLong();
    base::meetings::ScheduledMeeting* meeting = m_context->model()->scheduledMeeting(id);
    if (meeting == nullptr) {
        return;
    }
    if (meeting->isPendingRequest()) {
        m_context->callsController()->acceptMeeting(meeting);
    } else if (meeting->isOwn()) {
        m_context->callsController()->startMeeting(meeting);
    }
}

void UpcomingMeetingsPanel::onMeetingMore(const QModelIndex& index)
{
    if (m_context != nullptr) {
        popupMeetingActions(
            m_context->model()->scheduledMeeting(index.data(BaseMeetingsModel::IdRole).toULongLong()), this);
    }
}

int UpcomingMeetingsPanel::illustrationTop() const
{
    const int total =
        illustration().height() + m_emptyLabel->height() + m_scheduleButton->height() + px(5) + px(10);
    return height() / 2 - total / 2;
}

void UpcomingMeetingsPanel::resizeEvent(QResizeEvent*)
{
    m_titleRect = QRect(0, 0, width(), px(TitleHeight));
    m_listRect = rect().adjusted(1, px(TitleHeight), -1, -1);
    m_list->setGeometry(m_listRect);
    const int labelTop = illustrationTop() + illustration().height() + px(10);
    m_emptyLabel->move((width() - m_emptyLabel->width()) / 2, labelTop);
    m_scheduleButton->move((width() - m_scheduleButton->width()) / 2,
                           m_emptyLabel->geometry().bottom() + 1 + px(5));
}

void UpcomingMeetingsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(m_titleRect, guiStyle().color(ColorSlot::Separator).color());
    const StyleFont font(px(14), 0, 0);
    painter.setFont(font->font);
    painter.setPen(Qt::black);
    painter.drawText(m_titleRect, Qt::AlignCenter, tr("Upcoming Meetings"));
    if (m_model->rowCount() == 0) {
        const StylePixmap& picture = illustration();
        painter.drawPixmap(
            QRect((width() - picture.width()) / 2, illustrationTop(), picture.width(), picture.height()),
            picture.pixmap());
    }
}

} // namespace cvd::gui
