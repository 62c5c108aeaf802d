/*
 * Shows the chat of the installed call's peer, the conference participants, or both in one column.
 * Two flags say which parts are wanted; the setters change a flag and leave the rest to
 * relayout(), which derives visibility and geometry from the flags and the panel's size. With both
 * flags set the splitter divides the height, and with one the part takes the whole panel. The peer
 * is read from the calls manager each time the chat is filled, so the panel keeps no pointer to
 * it.
 */
#include "gui/calls/callchatpanel.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/splitter.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int HeaderHeight = 42;
// The least either part keeps of a shared panel.
constexpr int MinimumPart = 250;

} // namespace

CallChatPanel::CallChatPanel(QWidget* parent, base::Context* context)
    : CVWidget(parent)
    , base::ContextMember(context)
    , m_historyTitle(new Label(this, tr("Chat"), StyleFont(px(14), 0, 1), Qt::AlignLeft | Qt::AlignVCenter))
    , m_historyClose(new IconButton(this, *guiStyle().icon(IconSlot::SidePanelClose), px(10),
                                    StyleColor(Qt::transparent), IconButton::LightenOnHover,
                                    guiStyle().color(ColorSlot::Accent)))
    , m_history(new HistoryView(this, context))
    , m_participants(new CallParticipantsList(this))
    , m_splitter(new Splitter(this, Splitter::Stacked, nullptr, nullptr, px(10), 0))
{
    const QColor handle = guiStyle().color(ColorSlot::CallSidePanel).color();
    m_splitter->setColors(StyleColor(handle.lighter(115)), StyleColor(handle.lighter(130)));
    m_splitter->setAccessibleName(tr("Participants and chat"));
    // Hidden from the start: relayout() takes a hidden splitter as one with no widgets attached.
    m_splitter->hide();
    connect(m_splitter, &Splitter::moved, this, &CallChatPanel::relayout);
    setAccessibleName(tr("Call chat"));
    m_historyTitle->setColors(StyleColor(Qt::white), guiStyle().color(ColorSlot::SecondaryText));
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
        // A hidden chat holds no peer, so opening it again has to go through showCallPeer().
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

// Lowers both flags before the one relayout at the end, so the parts vanish together. No close
// signal is emitted: the caller already knows.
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
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    // Without a call the chat view is emptied instead of keeping the last peer.
    m_history->setPeer(call != nullptr ? call->peer() : nullptr);
}

bool CallChatPanel::hasOwnHeader() const
{
    return m_history->titleBar() == nullptr;
}

// Both parts share the panel, participants above the chat, at the ratio the handle gives them.
void CallChatPanel::relayout()
{
    const bool ownHeader = hasOwnHeader();
    const int header = ownHeader ? px(HeaderHeight) : 0;
    m_historyTitle->setVisible(m_chatVisible && ownHeader);
    m_historyClose->setVisible(m_chatVisible && ownHeader);
    m_history->setVisible(m_chatVisible);
    m_participants->setVisible(m_participantsVisible);
    int chatTop = 0;
    if (m_chatVisible && m_participantsVisible) {
        m_splitter->setArea(rect());
        // What one part may take at most is what the other leaves at its least: at a scale of 1
        // and a height of 800, each part ranges from 250 to 550.
        const int largest = height() - px(MinimumPart);
        m_splitter->setFirstSizeRange(px(MinimumPart), largest);
        m_splitter->setSecondSizeRange(px(MinimumPart), largest);
        // Hidden means the parts have just come together, so they start at equal shares. Later
        // passes keep the ratio the user dragged to. isHidden() is asked and not isVisible(),
        // which would also be false while the panel itself is hidden and would reset the ratio
        // then.
        if (m_splitter->isHidden()) {
            m_splitter->setRatio(0.5f);
            m_splitter->setWidgets(m_participants, m_history);
            m_splitter->showAndRaise();
        } else {
            m_splitter->relayout();
        }
        // Read after the splitter has had its turn, since the chat's top follows from where it put
        // the history view.
        chatTop = m_history->y();
    } else {
        if (!m_splitter->isHidden()) {
            // The splitter lets go of both widgets before one of them is given the whole panel.
            m_splitter->setWidgets(nullptr, nullptr);
            m_splitter->hide();
        }
        if (m_participantsVisible) {
            m_participants->setGeometry(rect());
        }
    }
    if (m_chatVisible) {
        const int titleHeight = m_historyTitle->sizeHint().height();
        // Centred in the header: 42 high with a title of 18 puts it 12 below the chat's top. With
        // no header of its own the title is hidden, and its place does not matter.
        m_historyTitle->setGeometry(px(16), chatTop + (header - titleHeight) / 2,
                                    qMax(0, width() - px(16) - m_historyClose->width()), titleHeight);
        m_historyClose->move(width() - m_historyClose->width(), chatTop);
        // The header is cut from the top of the chat's share; qMax keeps the height from turning
        // negative in a very low panel.
        m_history->setGeometry(0, chatTop + header, width(), qMax(0, height() - chatTop - header));
    }
}

void CallChatPanel::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    relayout();
}

void CallChatPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), guiStyle().color(ColorSlot::CallPanelButton).color());
}

} // namespace cvd::gui
