/*
 * Leads through three steps to a scheduled meeting: its details, the call settings and the
 * participants. m_step decides which widgets show, how high the content is and what the accept
 * button does, and setStep is the one place that changes it. The accept button calls apply, which
 * moves one step on or, at the last, sends the request. apply returns false throughout, so the
 * dialog ends from the answer to that request and not from the press itself.
 */
#include "gui/meetings/createscheduledmeetingdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/calls/conferencecallparamswidget.h"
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

#include <QDateTime>
#include <QPointer>

namespace cvd::gui {

namespace {

// Half an hour ahead: opened at 23:45, the dialog offers 00:15 of the next day.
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
    // Without a user the name is empty, so the host input starts blank and validate holds the
    // first step until it is filled.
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
    , m_callSettings(
          new ConferenceCallParamsWidget(this, config::hasFeature(config::Feature::Broadcasts), false, true))
    , m_participants(new UsersList(m_contacts, UsersList::ShowSearch | UsersList::Selectable, this, context))
{
    m_participants->listView()->setAccessibleName(tr("Participants"));
    for (LineInput* input : {m_topic, m_host}) {
        connect(input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    }
    for (DateTimeInput* input : {m_date, m_time}) {
        connect(input, &QDateTimeEdit::dateTimeChanged, this, &Dialog::updateAcceptButton);
    }
    // The title carries the number of selected participants, so it has to follow the selection.
    connect(m_participants, &UsersList::selectionChanged, this, [this] {
        updateParticipantsTitle();
        updateAcceptButton();
    });
    // Comes last because setStep shows, hides and focuses the widgets made above.
    setStep(DetailsStep);
}

CreateScheduledMeetingDialog::~CreateScheduledMeetingDialog() = default;

void CreateScheduledMeetingDialog::setStep(int step)
{
    // Set before anything else: contentHeight, layoutContent and validate read it when relayout
    // and updateAcceptButton run below.
    m_step = step;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_host, m_topic, m_date, m_time, m_guests}) {
        widget->setVisible(step == DetailsStep);
    }
    // The widgets of the other steps are only hidden, so what was entered survives a move to
    // another step.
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
    // The two inputs each supply one half: the date input's time and the time input's date are
    // ignored.
    return QDateTime(m_date->date(), m_time->time()).toSecsSinceEpoch();
}

bool CreateScheduledMeetingDialog::checkStartTime()
{
    // The start must be more than five seconds ahead: at second 1000, 1005 is refused and 1006
    // passes.
    if (startTime() > QDateTime::currentSecsSinceEpoch() + StartMarginSeconds) {
        return true;
    }
    // A day before today is the date's fault. Otherwise the time is marked, as for 09:00 today
    // when it is already 10:00, or for a start inside the margin.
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
    // Only the details have required fields. The later steps pass as they are, so a meeting can be
    // sent with no participants selected.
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
        // Checked a second time because the start may have passed while the user was on the later
        // steps. If so, the dialog returns to the details, where the marked input can be seen and
        // corrected.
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
    base::Context* own = ContextMember::context();
    // With no context there is nothing to send through; the dialog stays open and is not made
    // busy.
    if (own == nullptr) {
        return;
    }
    // Busy until the answer: another press would schedule the meeting twice.
    setBusy(true);
    // The answer may arrive after the dialog is gone. Both callbacks test this pointer before they
    // touch it.
    QPointer<CreateScheduledMeetingDialog> self(this);
    own->apiWrapper()->scheduleMeeting(
        startTime(), m_topic->text(), m_participants->selection(), m_callSettings->parameters().type,
        m_guests->isChecked(),
        [self](base::meetings::ScheduledMeeting* created) {
            if (self.isNull()) {
                return;
            }
            // A success without a meeting object has nothing to share, but the dialog still
            // finishes.
            if (created != nullptr) {
                UiFacade::instance()->showMeetingShare(created);
            }
            self->finish();
        },
        [self](const Error&) {
            if (!self.isNull()) {
                // The step and the input are kept, so the user can send again.
                self->setBusy(false);
                UiFacade::instance()->showErrorMessage(tr("Failed to schedule a meeting."), QString());
            }
        });
}

void CreateScheduledMeetingDialog::updateParticipantsTitle()
{
    // Called on entering the step and on each change of selection: none selected gives the plain
    // title, three give "Participants (3)".
    const qsizetype count = m_participants->selection().size();
    setTitle(count > 0 ? tr("Participants (%0)").replace(QLatin1String("%0"), QString::number(count))
                       : tr("Participants"));
}

int CreateScheduledMeetingDialog::contentHeight() const
{
    // Must agree with layoutContent. With inputs 40 high, a checkbox of 20 and a spacing of 10,
    // the inputs start at 0, 50, 100 and 150 and the checkbox at 210, ending at 230, which is 4 *
    // 40 + 20 + 5 * 10.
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
        // y already includes the spacing after the last input; one more sets the checkbox apart,
        // which makes the fifth spacing in contentHeight.
        m_guests->setGeometry(0, y + g, width, m_guests->sizeHint().height());
    } else if (m_step == CallStep) {
        m_callSettings->setGeometry(0, 0, width, m_callSettings->sizeHint().height());
    } else {
        m_participants->setGeometry(0, 0, width, height());
    }
}

} // namespace cvd::gui
