#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "base/objects/conferencecallsubscriber.h"
#include "gui/style/stylecolor.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

// A part of a call presentation that follows the current call and the announced conference
// invitation, and shows their peer with a status line.
class CallPeerWidget : public CVWidget,
                       public base::ContextMember,
                       public calls::CallWatcher,
                       public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    bool isInitialized() const { return m_initialized; }
    const QString& statusText() const { return m_statusText; }
    QColor statusColor() const { return m_statusColor.color(); }

protected:
    explicit CallPeerWidget(QWidget* parent);

    // Leaves the initialized state and forgets the peer; false when it was not initialized.
    bool resetPeer();

    bool m_initialized = false;
    base::CVPeerData* m_peer = nullptr;
    QString m_statusText;
    StyleColor m_statusColor;
    int m_cornerRadius = 0;
};

} // namespace cvd::gui
