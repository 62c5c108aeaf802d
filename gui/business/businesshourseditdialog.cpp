/*
 * Edits a weekly schedule as a column of inputs, one per opening range. onShown() fills the column
 * from the user's profile, validate() has the content mark overlapping ranges, and apply() turns
 * the inputs back into a schedule and sends it. Saving is asynchronous: the dialog stays busy
 * until the reply either finishes it or hands it back for another try. Content owns the list of
 * inputs, and both adding and removing end in updateState(), which refreshes layout and buttons.
 */
#include "gui/business/businesshourseditdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/businessschedule.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvuser.h"
#include "gui/business/businesshoursinput.h"
#include "gui/business/timeedit.h"
#include "gui/business/timeintervalinput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int MinutesPerDay = 24 * 60;

// The local range in minutes from the start of its day; an end at or before the start is the next day's.
QPair<int, int> minutesOf(const BusinessHoursInput* input)
{
    const QTime start = input->intervalInput()->startEdit()->time();
    const QTime end = input->intervalInput()->endEdit()->time();
    const int from = start.hour() * 60 + start.minute();
    int to = end.hour() * 60 + end.minute();
    // 22:00 to 02:00 gives 1320 and 120, so the end becomes 1560. Equal times count as a whole
    // day: 09:00 to 09:00 is 540 to 1980.
    if (to <= from) {
        to += MinutesPerDay;
    }
    return {from, to};
}

} // namespace

BusinessHoursEditDialog::BusinessHoursEditDialog(base::CVUser* user)
    : ContextDialog(user != nullptr ? user->context() : nullptr, tr("Business Hours"), tr("Save"),
                    tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_user(user)
    , m_content(new Content(this))
{
    setFlag(CloseButtonAlways, true);
    setContent(m_content);
}

void BusinessHoursEditDialog::onShown()
{
    const QSharedPointer<base::CVBusinessProfile> profile =
        m_user != nullptr ? m_user->businessProfile() : nullptr;
    // Without a profile the dialog starts with no inputs, just the add button.
    if (profile.isNull()) {
        return;
    }
    const base::BusinessSchedule::Items schedule = profile->schedule();
    // The limit is not applied here: a stored schedule longer than InputsLimit is shown in full,
    // and only the add button goes inactive.
    for (const base::BusinessScheduleItem& item : schedule) {
        m_content->addInput(item.interval, item.days);
    }
}

bool BusinessHoursEditDialog::validate()
{
    return m_content->checkOverlaps();
}

bool BusinessHoursEditDialog::apply()
{
    base::Context* own = ContextMember::context();
    if (own == nullptr) {
        return true;
    }
    base::BusinessSchedule::Items schedule;
    for (const BusinessHoursInput* input : m_content->inputs()) {
        const base::TimeInterval interval = base::TimeInterval::make(
            input->intervalInput()->startEdit()->time(), input->intervalInput()->endEdit()->time(), true);
        const QList<int> days = input->checkedDays();
        // A range with no day checked is dropped silently, not refused. If no input is left, an
        // empty schedule is still sent.
        if (interval.from.isValid() && !days.isEmpty()) {
            schedule.append({interval, days});
        }
    }
    setBusy(true);
    // The reply may come after the dialog was destroyed; the guarded pointer is then null and the
    // callback touches nothing.
    QPointer<BusinessHoursEditDialog> self(this);
    own->apiWrapper()->editBusinessSchedule(schedule, [self](bool saved) {
        if (self.isNull()) {
            return;
        }
        if (saved) {
            self->finish();
            return;
        }
        UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        // After a failure the inputs are still as the user left them, so ending the busy state is
        // enough to allow another try.
        self->setBusy(false);
    });
    // The outcome is not known yet; finish() in the callback ends the dialog instead.
    return false;
}

int BusinessHoursEditDialog::contentHeight() const
{
    return m_content->contentHeight();
}

void BusinessHoursEditDialog::layoutContent()
{
    m_content->layoutContent(width());
}

BusinessHoursEditDialog::Content::Content(BusinessHoursEditDialog* dialog)
    : CVWidget(dialog)
    , m_dialog(dialog)
    , m_add(nullptr)
{
    m_add = new IconButton(this, guiStyle().iconOrEmpty(IconSlot::Plus), px(24), StyleColor(Qt::white), 0,
                           guiStyle().color(ColorSlot::AccentBackground));
    m_add->setLabel(QStringLiteral("Add another opening time"), StyleColor(Qt::black),
                    StyleFont(px(13), 0, 0), px(8));
    m_add->adjustSize();
    connect(m_add, &AbstractButton::clicked, this, [this] {
        // The new range has no day checked, so it takes part in neither the overlap check nor the
        // saved schedule until the user picks one.
        addInput(base::TimeInterval::make(QTime(9, 0), QTime(18, 0), true), {});
        m_dialog->scrollToBottom();
    });
}

BusinessHoursInput* BusinessHoursEditDialog::Content::addInput(const base::TimeInterval& interval,
                                                               const QList<int>& days)
{
    auto* input = new BusinessHoursInput(this);
    // The interval holds UTC times but the edits show local ones; apply() builds the interval anew
    // from the edits.
    input->intervalInput()->startEdit()->setTime(interval.localFrom());
    input->intervalInput()->endEdit()->setTime(interval.localTo());
    input->intervalInput()->resize(input->intervalInput()->sizeHint());
    input->setDays(days);
    connect(input, &BusinessHoursInput::deleteClicked, this, [this, input] { removeInput(input); });
    // Connected after the times and days were filled in, so filling does not reach the dialog;
    // updateState() below refreshes the button once for the whole input.
    connect(input, &BusinessHoursInput::changed, m_dialog, &Dialog::updateAcceptButton);
    input->show();
    m_inputs.append(input);
    updateState();
    return input;
}

void BusinessHoursEditDialog::Content::removeInput(BusinessHoursInput* input)
{
    input->hide();
    // This runs inside the input's own deleteClicked signal, so deleting it directly would destroy
    // the sender while it is still emitting. It is hidden first because the deletion waits for the
    // event loop.
    input->deleteLater();
    m_inputs.removeOne(input);
    updateState();
}

void BusinessHoursEditDialog::Content::updateState()
{
    m_dialog->relayout();
    // With InputsLimit at 10, the tenth input turns the add button off and removing one turns it
    // on again.
    const bool room = m_inputs.size() < InputsLimit;
    m_add->setActive(room);
    m_add->animateColor(room ? StyleColor(Qt::white) : StyleColor(238, 238, 238));
    m_dialog->updateAcceptButton();
}

bool BusinessHoursEditDialog::Content::checkOverlaps()
{
    // Marks are collected for all pairs first and applied in one pass afterwards, which also
    // clears the marks of an earlier check from inputs that no longer clash.
    QList<bool> refused(m_inputs.size(), false);
    for (qsizetype i = 0; i < m_inputs.size(); ++i) {
        const QList<int> days = m_inputs[i]->checkedDays();
        const QPair<int, int> range = minutesOf(m_inputs[i]);
        for (qsizetype j = i + 1; j < m_inputs.size(); ++j) {
            bool shared = false;
            for (const int day : m_inputs[j]->checkedDays()) {
                shared = shared || days.contains(day);
            }
            const QPair<int, int> other = minutesOf(m_inputs[j]);
            // Both comparisons are strict, so ranges may touch: 540 to 720 and 720 to 1080 do not
            // overlap, as 720 < 720 is false. Moving the second start to 11:00 makes it 660 < 720,
            // and both inputs are refused.
            if (shared && range.first < other.second && other.first < range.second) {
                refused[i] = true;
                refused[j] = true;
            }
        }
    }
    for (qsizetype i = 0; i < m_inputs.size(); ++i) {
        m_inputs[i]->intervalInput()->setRefused(refused[i]);
    }
    return !refused.contains(true);
}

void BusinessHoursEditDialog::Content::layoutContent(int width)
{
    int y = 0;
    for (BusinessHoursInput* input : std::as_const(m_inputs)) {
        input->resize(input->sizeHint());
        input->move((width - input->width()) / 2, y);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. An input 60 high at
        // 0 puts the next one at 84 when px(24) is 24.
        y = input->geometry().bottom() + 1 + px(24);
    }
    m_add->move((width - m_add->width()) / 2, y);
    // The dialog's scroll area keeps its content no lower than this: what the dialog cannot show scrolls.
    setMinimumHeight(m_add->geometry().bottom() + 1);
    resize(width, minimumHeight());
}

int BusinessHoursEditDialog::Content::contentHeight() const
{
    // Has to add up to what layoutContent() produces: with a button 24 high, two inputs of 60 and
    // gaps of 24, both arrive at 192.
    int height = m_add->height();
    for (const BusinessHoursInput* input : m_inputs) {
        height += px(24) + input->sizeHint().height();
    }
    return height;
}

} // namespace cvd::gui
