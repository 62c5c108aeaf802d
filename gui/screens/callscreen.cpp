#include "gui/screens/callscreen.h"

#include "base/calls/callentity.h"
#include "gui/calls/callsmanagerlink.h"
#include "gui/calls/callwidget.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int ScreenMode = 1;

} // namespace

CallScreen::CallScreen(QWidget* parent, base::Context* context)
    : AbstractScreen(parent)
    , base::ContextMember(context)
    , m_callWidget(new CallWidget(this, ScreenMode, QSize(px(120), px(120))))
{
    setAccessibleName(tr("Call screen"));
    m_callWidget->hide();
    connect(m_callWidget, &CallWidget::videoClicked, this, &CallScreen::videoClicked);
    connect(m_callWidget, &CallWidget::videoHovered, this, &CallScreen::videoHovered);
    connect(m_callWidget, &CallWidget::scrollVideosButtonClicked, this,
            &CallScreen::scrollVideosButtonClicked);
    connect(UiFacade::instance(), &UiFacade::mainWndStateChanged, this, [this] {
        const calls::CallEntity* call = callslink::currentCall();
        if (call != nullptr && call->isActive() && UiFacade::instance()->callGuiMode() == 1) {
            m_callWidget->initialize();
        }
    });
}

CallScreen::~CallScreen()
{
    m_callWidget->reset();
}

qint32 CallScreen::centralVideoSubscriptionId() const
{
    return m_callWidget->centralSubscriptionId();
}

void CallScreen::prepareToShow()
{
    m_callWidget->setGeometry(rect());
}

void CallScreen::activate()
{
    if (m_active) {
        return;
    }
    m_active = true;
    const calls::CallEntity* call = callslink::currentCall();
    if (call == nullptr || call->state() == CallStates::INACTIVE) {
        return;
    }
    setMode(Call);
}

void CallScreen::setMode(int mode)
{
    m_mode = mode;
    if (mode == Call) {
        m_callWidget->initialize();
        m_callWidget->setGeometry(rect());
        m_callWidget->show();
    } else {
        m_callWidget->reset();
        m_callWidget->hide();
    }
}

void CallScreen::leave()
{
    if (m_mode == Call) {
        m_callWidget->reset();
        const calls::CallEntity* call = callslink::currentCall();
        UiFacade* ui = UiFacade::instance();
        if (call != nullptr && call->isActive() && ui->callGuiMode() != 3 && ui->callGuiMode() != 5) {
            ui->setCallGuiMode(call->desktopCaptureSource().isNone() ? 3 : 4);
        }
    }
    setMode(Idle);
}

void CallScreen::deactivate()
{
    if (!m_active) {
        return;
    }
    m_active = false;
    leave();
}

void CallScreen::onCallStateChanged(CallStates state)
{
    if (!m_active) {
        return;
    }
    if (state == CallStates::CONNECTING) {
        setMode(Call);
    } else if (state == CallStates::INACTIVE) {
        m_active = false;
        leave();
    }
}

void CallScreen::resizeEvent(QResizeEvent* event)
{
    AbstractScreen::resizeEvent(event);
    m_callWidget->setGeometry(rect());
}

void CallScreen::showChildren()
{
    m_callWidget->setVisible(m_mode == Call);
}

} // namespace cvd::gui
