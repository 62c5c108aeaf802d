#include "gui/calls/callchatpanel.h"

#include "base/calls/callentity.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/calls/callsmanagerlink.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CloseIconSlot = 280;
constexpr int HeaderHeight = 42;
const QColor Background(41, 41, 41);

} // namespace

CallChatPanel::CallChatPanel(QWidget* parent, base::Context* context)
    : CVWidget(parent)
    , base::ContextMember(context)
    , m_historyTitle(new Label(this, tr("Chat"), StyleFont(px(14), 0, 1), Qt::AlignLeft | Qt::AlignVCenter))
    , m_historyClose(new IconButton(this, *guiStyle().icon(CloseIconSlot), px(10),
                                    StyleColor(Qt::transparent), IconButton::LightenOnHover,
                                    StyleColor(46, 125, 106)))
    , m_history(new HistoryView(this, context))
    , m_participants(new CallParticipantsList(this))
{
    setAccessibleName(tr("Call chat"));
    m_historyTitle->setColors(StyleColor(Qt::white), StyleColor(153, 153, 153));
    m_historyClose->setAccessibleName(tr("Close chat"));
    m_historyClose->resize(px(HeaderHeight), px(HeaderHeight));
    connect(m_historyClose, &IconButton::clicked, this, &CallChatPanel::historyCloseClicked);
    // A chat view with a title bar brings its own close button: the panel's header stays away.
    if (AbstractHistoryTitleBar* bar = m_history->titleBar()) {
        connect(bar, &AbstractHistoryTitleBar::closeClicked, this, &CallChatPanel::historyCloseClicked);
    }
    m_participants->setCloseVisible(true);
    connect(m_participants, &CallParticipantsList::closeClicked, this,
            &CallChatPanel::participantsCloseClicked);
    for (QWidget* part :
         std::initializer_list<QWidget*>{m_historyTitle, m_historyClose, m_history, m_participants}) {
        part->hide();
    }
}

void CallChatPanel::setChatVisible(bool visible)
{
    m_chatVisible = visible;
    if (visible) {
        showCallPeer();
        m_history->prepareToShow();
    } else {
        m_history->setPeer(nullptr);
    }
    relayout();
}

void CallChatPanel::setParticipantsVisible(bool visible)
{
    m_participantsVisible = visible;
    relayout();
}

void CallChatPanel::setConferenceCall(base::ConferenceCall* call)
{
    m_participants->setConferenceCall(call);
}

void CallChatPanel::refreshPeer(base::CVPeerData* peer)
{
    if (!m_chatVisible) {
        return;
    }
    if (peer == nullptr) {
        m_history->setPeer(nullptr);
        return;
    }
    showCallPeer();
}

void CallChatPanel::clear()
{
    m_chatVisible = false;
    m_participantsVisible = false;
    m_history->setPeer(nullptr);
    m_participants->setConferenceCall(nullptr);
    relayout();
}

void CallChatPanel::closePopups()
{
    m_history->hidePopups();
}

void CallChatPanel::showCallPeer()
{
    const calls::CallEntity* call = callslink::currentCall();
    m_history->setPeer(call != nullptr ? call->peer() : nullptr);
}

bool CallChatPanel::hasOwnHeader() const
{
    return m_history->titleBar() == nullptr;
}

void CallChatPanel::relayout()
{
    const bool ownHeader = hasOwnHeader();
    const int header = ownHeader ? px(HeaderHeight) : 0;
    // With both parts the chat takes the upper half.
    const int chatHeight = m_participantsVisible ? height() / 2 : height();
    m_historyTitle->setVisible(m_chatVisible && ownHeader);
    m_historyClose->setVisible(m_chatVisible && ownHeader);
    m_history->setVisible(m_chatVisible);
    m_participants->setVisible(m_participantsVisible);
    int top = 0;
    if (m_chatVisible) {
        const int titleHeight = m_historyTitle->sizeHint().height();
        m_historyTitle->setGeometry(px(16), (header - titleHeight) / 2,
                                    qMax(0, width() - px(16) - m_historyClose->width()), titleHeight);
        m_historyClose->move(width() - m_historyClose->width(), 0);
        m_history->setGeometry(0, header, width(), qMax(0, chatHeight - header));
        top = chatHeight;
    }
    m_participants->setGeometry(0, top, width(), height() - top);
}

void CallChatPanel::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    relayout();
}

void CallChatPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
}

} // namespace cvd::gui
