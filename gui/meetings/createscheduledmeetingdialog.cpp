#include "gui/meetings/createscheduledmeetingdialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "base/objects/realdatetime.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/calls/conferencecallparamswidget.h"
#include "gui/meetings/meetinginvitations.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/datepicker.h"
#include "gui/widgets/calendar/datetimeinput.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelcontacts.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <QDateTime>

namespace cvd::gui {

namespace {

namespace meeting = tl::calls::scheduled::meeting;

constexpr int CallTypeFeature = 7;
constexpr qint64 FirstStartSeconds = 1800;
constexpr qint64 StartMarginSeconds = 5;

LineInput* titleInput(QWidget* parent, const QString& title, const QString& text)
{
    auto* input = new LineInput(parent, title, config::serverConfig().maxChatTitleLength,
                                StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0), 0, LineInput::AnyText);
    input->setText(text);
    return input;
}

DateTimeInput* dateTimeInput(QWidget* parent, const QString& label, const QString& format,
                             const QDateTime& start)
{
    auto* input = new DateTimeInput(parent, label, StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0),
                                    DateTimeInput::ShowLabel);
    input->setDisplayFormat(format);
    input->setDateTime(start);
    return input;
}

QString selfName(base::Context* context)
{
    const base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    return self != nullptr ? self->displayName() : QString();
}

} // namespace

CreateScheduledMeetingDialog::CreateScheduledMeetingDialog(base::Context* context)
    : ContextDialog(context, tr("Schedule a meeting"), tr("Next"), tr("Cancel"),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_contacts(new ModelContacts(context->models().usersSearch.get(), this))
    , m_host(titleInput(this, tr("Host name"), selfName(context)))
    , m_topic(titleInput(this, tr("Meeting topic"),
                         tr("Meeting with %0").replace(QLatin1String("%0"), selfName(context))))
    , m_date(dateTimeInput(this, tr("Start date"), QStringLiteral("yyyy-MM-dd"),
                           QDateTime::currentDateTime().addSecs(FirstStartSeconds)))
    , m_time(dateTimeInput(this, tr("Start time"), QStringLiteral("hh:mm"), m_date->dateTime()))
    , m_guests(new Checkbox(this, tr("Non-registered users are allowed"), StyleFont(px(14), 0, 0), px(16)))
    , m_callSettings(new ConferenceCallParamsWidget(this, config::hasFeature(CallTypeFeature), false, true))
    , m_participants(new UsersList(m_contacts, UsersList::ShowSearch | UsersList::Selectable, this, context))
{
    m_participants->listView()->setAccessibleName(tr("Participants"));
    for (LineInput* input : {m_topic, m_host}) {
        connect(input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    }
    for (DateTimeInput* input : {m_date, m_time}) {
        connect(input, &QDateTimeEdit::dateTimeChanged, this, &Dialog::updateAcceptButton);
    }
    connect(m_participants, &UsersList::selectionChanged, this, [this] {
        updateParticipantsTitle();
        updateAcceptButton();
    });
    setStep(DetailsStep);
}

CreateScheduledMeetingDialog::~CreateScheduledMeetingDialog() = default;

IOrganizationContext* CreateScheduledMeetingDialog::context() const
{
    return ContextMember::context();
}

void CreateScheduledMeetingDialog::setStep(int step)
{
    m_step = step;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_host, m_topic, m_date, m_time, m_guests}) {
        widget->setVisible(step == DetailsStep);
    }
    m_callSettings->setVisible(step == CallStep);
    m_participants->setVisible(step == ParticipantsStep);
    if (step == ParticipantsStep) {
        updateParticipantsTitle();
    } else {
        setTitle(tr("Schedule a meeting"));
    }
    switch (step) {
    case DetailsStep:
        setFocusProxy(m_topic);
        m_host->setFocus(Qt::OtherFocusReason);
        break;
    case CallStep:
        setFocusProxy(m_callSettings);
        m_callSettings->setFocus(Qt::OtherFocusReason);
        break;
    default:
        setFocusProxy(m_participants);
        m_participants->setFocus(Qt::OtherFocusReason);
        break;
    }
    relayout();
    updateAcceptButton();
    refade();
}

qint64 CreateScheduledMeetingDialog::startTime() const
{
    return QDateTime(m_date->date(), m_time->time()).toSecsSinceEpoch();
}

bool CreateScheduledMeetingDialog::checkStartTime()
{
    if (startTime() > QDateTime::currentSecsSinceEpoch() + StartMarginSeconds) {
        return true;
    }
    if (m_date->date() < QDate::currentDate()) {
        UiFacade::instance()->showMessage(tr("Please select correct date."), QString());
        m_date->setError(true, QString());
    } else {
        UiFacade::instance()->showMessage(tr("Please select correct time."), QString());
        m_time->setError(true, QString());
    }
    return false;
}

bool CreateScheduledMeetingDialog::validate()
{
    return m_step != DetailsStep || (!m_host->text().isEmpty() && !m_topic->text().isEmpty());
}

bool CreateScheduledMeetingDialog::apply()
{
    switch (m_step) {
    case DetailsStep:
        if (checkStartTime()) {
            setStep(CallStep);
        }
        break;
    case CallStep:
        setStep(ParticipantsStep);
        break;
    default:
        if (checkStartTime()) {
            send();
        } else {
            setStep(DetailsStep);
        }
        break;
    }
    return false;
}

void CreateScheduledMeetingDialog::send()
{
    tl::core::TLTypeBoxed<tl::core::TLptrVector<meeting::TLInputScheduledMeetingParticipant>> invited;
    for (const qint64 id : m_participants->selection()) {
        if (fitsWireId(id, "TLPScheduleMeeting participant")) {
            auto participant = tl::Ptr<meeting::TL_inputScheduledMeetingParticipant>::create();
            participant->userId = qint32(id);
            participant->role = tl::Ptr<tl::TL_inputRoleRegular>::create();
            invited.append(participant);
        }
    }
    // Busy until the answer: another press would schedule the meeting twice.
    setBusy(true);
    const qint64 start = startTime();
    const QString title = m_topic->text();
    const bool guests = m_guests->isChecked();
    RpcSenderInContext::send(
        tl::Ptr<meeting::TLPScheduleMeeting>::create(base::meetings::makeRealDateTime(start), title, invited,
                                                     m_callSettings->parameters().type.toInputParameters(),
                                                     guests, 0),
        rpc::RpcCallbackEx<meeting::TLScheduleMeetingResponse>::create(
            [this, start, title, guests](const meeting::TLScheduleMeetingResponse& answer) {
                const auto* response = dynamic_cast<const meeting::TL_scheduleMeetingResponse*>(&answer);
                base::Context* own = ContextMember::context();
                if (response != nullptr && own != nullptr) {
                    meeting::TL_scheduledMeeting local;
                    local.id = response->scheduledMeetingId.value;
                    const qint64 self = own->model()->selfId();
                    local.scheduledBy = fitsWireId(self, "TLPScheduleMeeting self") ? qint32(self) : 0;
                    local.title = title;
                    local.startAt = base::meetings::makeRealDateTime(start);
                    local.invitationToken = response->invitationToken;
                    local.chatId = 0;
                    local.isOwn = true;
                    local.tempUsersAllowed = guests;
                    if (base::meetings::ScheduledMeeting* created =
                            own->model()->addScheduledMeeting(local, false)) {
                        UiFacade::instance()->showMeetingShare(created);
                    }
                }
                finish();
            },
            [this](const Error& error) {
                AppLog::instance()->write(nullptr, 3, true, 0, "TLPScheduleMeeting", error.toString());
                setBusy(false);
                UiFacade::instance()->showErrorMessage(tr("Failed to schedule a meeting."), QString());
            }),
        {5000, 3}, 0);
}

void CreateScheduledMeetingDialog::updateParticipantsTitle()
{
    const qsizetype count = m_participants->selection().size();
    setTitle(count > 0 ? tr("Participants (%0)").replace(QLatin1String("%0"), QString::number(count))
                       : tr("Participants"));
}

int CreateScheduledMeetingDialog::contentHeight() const
{
    const int g = dialogStyle().spacingLarge;
    switch (m_step) {
    case DetailsStep:
        return m_topic->sizeHint().height() + m_host->sizeHint().height() + m_date->sizeHint().height() +
               m_time->sizeHint().height() + m_guests->sizeHint().height() + 5 * g;
    case CallStep:
        return m_callSettings->sizeHint().height();
    default:
        return m_participants->preferredHeight();
    }
}

void CreateScheduledMeetingDialog::layoutContent()
{
    const int width = contentWidth();
    const int g = dialogStyle().spacingLarge;
    if (m_step == DetailsStep) {
        int y = 0;
        for (QWidget* widget : std::initializer_list<QWidget*>{m_topic, m_host, m_date, m_time}) {
            widget->setGeometry(0, y, width, widget->sizeHint().height());
            y += widget->height() + g;
        }
        m_guests->setGeometry(0, y + g, width, m_guests->sizeHint().height());
    } else if (m_step == CallStep) {
        m_callSettings->setGeometry(0, 0, width, m_callSettings->sizeHint().height());
    } else {
        m_participants->setGeometry(0, 0, width, height());
    }
}

} // namespace cvd::gui
