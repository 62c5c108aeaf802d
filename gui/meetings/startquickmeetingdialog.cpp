/*
 * Runs a dialog of two steps, in which m_step decides what is visible, how high the content is and
 * what accepting does. Accepting the topic moves on to the preferences; accepting those leaves a
 * running call and asks the server for a new chat. The reply arrives later, perhaps after the
 * dialog is gone, so the callbacks hold it by QPointer. On success onCreated() starts the call,
 * shows its details and closes the dialog.
 */
#include "gui/meetings/startquickmeetingdialog.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/calls/conferencecallparamswidget.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

namespace {

// Empty without a context or a self user; the proposed topic then simply ends after its fixed
// words.
QString selfName(base::Context* context)
{
    const base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    return self != nullptr ? self->displayName() : QString();
}

} // namespace

StartQuickMeetingDialog::StartQuickMeetingDialog()
    : ContextDialog(tr("Start a quick meeting"), tr("Next"), tr("Cancel"),
                    makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_topic(new LineInput(this, tr("Meeting topic"), config::serverConfig().maxChatTitleLength,
                            StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0), 0, LineInput::AnyText))
    , m_preferences(
          new ConferenceCallParamsWidget(this, config::hasFeature(config::Feature::Broadcasts), false, true))
{
    m_topic->setText(
        tr("Quick meeting with %0").replace(QLatin1String("%0"), selfName(ContextMember::context())));
    // Connected after the topic is filled in, so only later changes reach the button; setStep()
    // brings it up to date when the dialog is shown.
    connect(m_topic, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
}

void StartQuickMeetingDialog::onShown()
{
    setStep(0);
}

// m_step is set first because relayout() needs heights and positions that contentHeight() and
// layoutContent() choose by it.
void StartQuickMeetingDialog::setStep(int step)
{
    m_step = step;
    m_topic->setVisible(step == 0);
    m_preferences->setVisible(step == 1);
    setAcceptText(step == 0 ? tr("Next") : tr("Start"));
    relayout();
    updateAcceptButton();
    refade();
}

// Only the first step can refuse, and only an entirely empty topic; the preferences are accepted
// as they stand.
bool StartQuickMeetingDialog::validate()
{
    return m_step != 0 || !m_topic->text().isEmpty();
}

// Returns false at both steps: the first only turns the page, and the second has to wait for the
// server, after which onCreated() closes the dialog itself.
bool StartQuickMeetingDialog::apply()
{
    if (m_step == 0) {
        setStep(1);
    } else if (m_step == 1) {
        start();
    }
    return false;
}

void StartQuickMeetingDialog::start()
{
    setBusy(true);
    if (calls::CallControl* control = calls::CallControl::instance()) {
        // Left, not ended: the call goes on for the others, also a meeting the user leads.
        control->dropCall(CallDropType::Leave);
    }
    base::Context* own = ContextMember::context();
    if (own == nullptr) {
        return;
    }
    // Read once and copied into the callback: the server gets the type now, and the call later
    // starts with the same choices.
    const base::ConferenceCallParams parameters = m_preferences->parameters();
    QPointer<StartQuickMeetingDialog> self(this);
    own->apiWrapper()->createQuickCall(
        m_topic->text(), parameters.type,
        [self, parameters](base::CVChat* chat, const QString& token) {
            if (!self.isNull()) {
                self->onCreated(chat, token, parameters);
            }
        },
        [self](const Error&) {
            if (!self.isNull()) {
                // After an error the dialog stays open at the preferences with its input kept, so
                // the user can try again.
                self->setBusy(false);
                UiFacade::instance()->showErrorMessage(tr("Failed to setup a meeting."), QString());
            }
        });
}

void StartQuickMeetingDialog::onCreated(base::CVChat* chat, const QString& token,
                                        const base::ConferenceCallParams& parameters)
{
    // A reply without a chat is reported like an error, but here the dialog closes as well, since
    // finish() below runs for both branches.
    if (chat == nullptr) {
        UiFacade::instance()->showErrorMessage(tr("Failed to setup a meeting."), QString());
    } else {
        // The details with the token are shown even if there is no call control to start the call.
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->startQuickCall(chat, parameters);
        }
        UiFacade::instance()->showQuickCallInfo(chat->peerId().id, token);
    }
    finish();
}

// The topic step adds a large spacing below the input: an input 50 high with a spacing of 20 gives
// 70. The preferences take just their own height.
int StartQuickMeetingDialog::contentHeight() const
{
    switch (m_step) {
    case 0:
        return m_topic->sizeHint().height() + dialogStyle().spacingLarge;
    case 1:
        return m_preferences->sizeHint().height();
    default:
        return 0;
    }
}

int StartQuickMeetingDialog::minimumContentHeight(int, int) const
{
    return contentHeight();
}

void StartQuickMeetingDialog::layoutContent()
{
    const int width = contentWidth();
    // Only the visible step's widget is placed; the other gets its geometry when setStep() lays
    // out again.
    if (m_step == 0) {
        m_topic->setGeometry(0, 0, width, m_topic->sizeHint().height());
    } else if (m_step == 1) {
        m_preferences->setGeometry(0, 0, width, m_preferences->sizeHint().height());
    }
}

} // namespace cvd::gui
