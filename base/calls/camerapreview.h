#pragma once

#include "base/calls/videorenderertype.h"

#include <QObject>

namespace cvd::calls {

// The user's own camera outside a call, as a screen shows it; made by CallDevices.
// rendererChanged may come on another thread; receivers connect it queued.
class CameraPreview : public QObject
{
    Q_OBJECT

public:
    // False while started, or when no camera can be captured.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    // The last camera renderer; null while there is none.
    virtual rtclib::VideoRendererPtr renderer() const = 0;

signals:
    // A null renderer: the preview ended.
    void rendererChanged(cvd::rtclib::VideoRendererPtr renderer);

protected:
    CameraPreview() = default;
};

} // namespace cvd::calls
