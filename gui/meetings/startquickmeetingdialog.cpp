#include "gui/meetings/startquickmeetingdialog.h"

#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/calls/conferencecallparamswidget.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::gui {

namespace {

namespace conference = tl::calls::conference;

constexpr int CallTypeFeature = 7;
// A leaving user: the call goes on for the others, also a meeting the user leads.
constexpr int LeaveCall = 1;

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
    , m_preferences(new ConferenceCallParamsWidget(this, config::hasFeature(CallTypeFeature), false, true))
{
    m_topic->setText(
        tr("Quick meeting with %0").replace(QLatin1String("%0"), selfName(ContextMember::context())));
    connect(m_topic, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
}

IOrganizationContext* StartQuickMeetingDialog::context() const
{
    return ContextMember::context();
}

void StartQuickMeetingDialog::onShown()
{
    setStep(0);
}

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

bool StartQuickMeetingDialog::validate()
{
    return m_step != 0 || !m_topic->text().isEmpty();
}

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
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        manager->dropCall(LeaveCall);
    }
    const base::ConferenceCallParams parameters = m_preferences->parameters();
    auto request = tl::Ptr<conference::TLPCreateQuickCall>::create();
    request->topic = m_topic->text();
    request->parameters = parameters.type.toInputParameters();
    request->option = true;
    send(request,
         rpc::RpcCallbackEx<conference::TLCreateQuickCallResponse>::create(
             [this, parameters](const conference::TLCreateQuickCallResponse& answer) {
                 const auto* response = dynamic_cast<const conference::TL_createQuickCallResponse*>(&answer);
                 if (response == nullptr) {
                     return;
                 }
                 onCreated(response->chatId.value, response->token.toQString(), parameters);
             },
             [this](const Error& error) {
                 AppLog::instance()->write(nullptr, 3, true, 0, "TLPCreateQuickCall", error.toString());
                 setBusy(false);
                 UiFacade::instance()->showErrorMessage(tr("Failed to setup a meeting."), QString());
             }),
         {5000, 3}, 0);
}

void StartQuickMeetingDialog::onCreated(qint64 chatId, const QString& token,
                                        const base::ConferenceCallParams& parameters)
{
    base::Context* own = ContextMember::context();
    auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
    chat->id = qint32(chatId);
    chat->title = m_topic->text();
    chat->democracy = false;
    chat->role = tl::Ptr<tl::TL_roleCreator>::create();
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->participantsCount = 1;
    chat->createdAt = Clock::instance().serverNow();
    chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicySilent>::create();
    chat->callInvitationToken = token;
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->historyVisibility = false;
    // A chat without an id is none: nothing to call in.
    base::CVChat* peer = own != nullptr && chatId > 0 ? own->model()->addChat(chat) : nullptr;
    if (peer == nullptr) {
        AppLog::instance()->write(nullptr, 3, true, 0, "TLPCreateQuickCall chat not registered", chatId);
        UiFacade::instance()->showErrorMessage(tr("Failed to setup a meeting."), QString());
    } else {
        if (calls::CallsManager* manager = calls::CallsManager::instance()) {
            manager->startQuickCall(peer, parameters);
        }
        UiFacade::instance()->showQuickCallInfo(chatId, token);
    }
    finish();
}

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
    if (m_step == 0) {
        m_topic->setGeometry(0, 0, width, m_topic->sizeHint().height());
    } else if (m_step == 1) {
        m_preferences->setGeometry(0, 0, width, m_preferences->sizeHint().height());
    }
}

} // namespace cvd::gui
