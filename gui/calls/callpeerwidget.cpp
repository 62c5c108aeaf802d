/*
 * Starts a peer widget uninitialized and lets resetPeer report true once per initialization, so
 * subclasses can skip repeated cleanup.
 */
#include "gui/calls/callpeerwidget.h"

namespace cvd::gui {

CallPeerWidget::CallPeerWidget(QWidget* parent)
    : CVWidget(parent)
    , base::ContextMember(nullptr)
    , m_statusColor(Qt::white)
{}

bool CallPeerWidget::resetPeer()
{
    if (!m_initialized) {
        return false;
    }
    m_initialized = false;
    m_peer = nullptr;
    return true;
}

} // namespace cvd::gui
