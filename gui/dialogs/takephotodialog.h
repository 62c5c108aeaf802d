#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/contextdialog.h"

#include <memory>

namespace cvd::calls {
class CameraPreview;
}

namespace cvd::gui {

class VideoWidget;

// The live camera picture; "Take Photo" grabs the shown frame and hands it to a file task, which
// prepares it and asks in the photo dialog of the mode (send it to the chat, or set it as the
// peer's photo). The camera runs while the dialog shows and is released with it.
class TakePhotoDialog : public ContextDialog
{
    Q_OBJECT

public:
    TakePhotoDialog(const base::PeerId& peer, int mode);
    ~TakePhotoDialog() override;

    VideoWidget* videoWidget() const { return m_video; }
    calls::CameraPreview* camera() const { return m_camera.get(); }

    void onShown() override;
    bool apply() override;
    int contentWidth() const override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    base::PeerId m_peer;
    int m_mode;
    std::unique_ptr<calls::CameraPreview> m_camera;
    VideoWidget* m_video;
};

} // namespace cvd::gui
