/*
 * Gives the call recording a hidden call video surface to draw from, apart from the one on screen.
 * The constructor sizes it to the combiner's picture, attachToCall starts it, the selection and
 * scrolling calls pass straight through, and render paints it into the caller's image.
 */
#include "gui/calls/callrecordingsurface.h"

#include "gui/calls/callvideosurface.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/callrecord/callsvideocombiner.h"

namespace cvd::gui {

namespace {

constexpr int TileSize = 120;

} // namespace

CallRecordingSurface::CallRecordingSurface()
    : m_surface(new CallVideoSurface(nullptr, QSize(px(TileSize), px(TileSize)),
                                     guiStyle().color(ColorSlot::CallBackground).lighter(115)))
{
    m_surface->resize(calls::CallsVideoCombiner::Width, calls::CallsVideoCombiner::Height);
    m_surface->hide();
    m_surface->setPagingButtonsSuppressed(true);
}

CallRecordingSurface::~CallRecordingSurface()
{
    // The surface is created with no parent to delete it. It is stopped at once, but its deletion
    // waits for the event loop.
    m_surface->stop();
    m_surface->deleteLater();
}

void CallRecordingSurface::attachToCall()
{
    m_surface->start();
}

void CallRecordingSurface::detachFromCall()
{
    m_surface->stop();
}

void CallRecordingSurface::selectDefaultVideo()
{
    m_surface->selectRemoteVideo();
}

void CallRecordingSurface::selectRemoteVideo(tsubscriptionid subscriptionId)
{
    m_surface->selectRemoteVideo(subscriptionId);
}

bool CallRecordingSurface::hasVideo(tsubscriptionid subscriptionId) const
{
    return m_surface->hasVisibleVideo(subscriptionId);
}

tsubscriptionid CallRecordingSurface::centralSubscriptionId() const
{
    return m_surface->centralSubscriptionId();
}

void CallRecordingSurface::ensureVideoLayoutVisible()
{
    m_surface->ensureVideoLayoutVisible();
}

void CallRecordingSurface::scrollVideos(qint32 direction)
{
    m_surface->scrollVideos(direction);
}

void CallRecordingSurface::render(QImage& picture)
{
    // QWidget::render also paints a widget that is hidden; the flags include its background and
    // its child widgets.
    m_surface->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

} // namespace cvd::gui
