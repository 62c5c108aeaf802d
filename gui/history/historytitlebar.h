#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "base/objects/peerstatusline.h"
#include "gui/history/abstracthistorytitlebar.h"

#include <QBitArray>
#include <QTimer>

#include <array>
#include <functional>

namespace cvd::gui {

class IconButton;

// The bar above a chat: the peer's avatar, name and status (or what the others are doing) and
// the back, search, call, suspend and close buttons. Outside the call screen the bar is a button
// that opens the peer's profile, by click, Return or Space. Inside the call screen only a title
// and the close button.
class HistoryTitleBar : public AbstractHistoryTitleBar, public base::ContextMember, public calls::CallWatcher
{
    Q_OBJECT

public:
    enum Button
    {
        Back = 0,
        Suspend = 1,
        Search = 2,
        ScheduledCall = 3,
        VideoCall = 4,
        AudioCall = 5,
        ScreenCall = 6,
        ConferenceCall = 7,
        Close = 8,
        ButtonCount = 9,
    };

    // The chat to show, asked at every refresh; the view gives its own.
    using HistorySource = std::function<base::History*()>;

    HistoryTitleBar(QWidget* parent, base::Context* context, bool inCallScreen, HistorySource source);

    base::History* history() const { return m_history; }
    void refresh() override;
    void setAvatarShown(bool shown) override;
    void setBackButtonVisible(bool visible) override;
    void setButtonVisible(int index, bool visible);
    void setSearchChecked(bool checked) override;
    IconButton* button(int index) const { return m_buttons[std::size_t(index)]; }
    const base::PeerStatusLine& statusLine() const { return m_status; }
    int rightReserve() const;
    QRect textRect() const;
    bool isInCallScreen() const { return m_inCallScreen; }
    // Shows the peer's profile, as a click on the bar does.
    void openProfile();

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onRolesChanged() override { updateCallButtons(); }
    void onCallStateChanged(CallStates) override { updateCallButtons(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    base::CVPeerData* peer() const;
    bool hasPermission(qint32 permission) const;
    void updateStatus();
    void updateCallButtons();
    void layoutButtons();
    void onSuspendClicked();
    QString shownStatusText() const;

    HistorySource m_source;
    base::History* m_history = nullptr;
    bool m_inCallScreen;
    bool m_avatarShown = false;
    bool m_backAreaPressed = false;
    QBitArray m_visible;
    QTimer* m_hoverTimer;
    QTimer* m_statusTimer;
    base::PeerStatusLine m_status;
    std::array<IconButton*, ButtonCount> m_buttons{};
};

} // namespace cvd::gui
