#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/dialog.h"

#include <QPointer>

namespace cvd::base {
class Context;
}

namespace cvd::gui {

class FlatButton;

// Where the peer's new photo comes from: a picture file, or the camera. The chosen file is
// prepared and shown in the photo dialog of the mode; the camera is the camera dialog, which takes
// this dialog's place.
class PeerPhotoSourceDialog : public Dialog
{
    Q_OBJECT

public:
    PeerPhotoSourceDialog(base::Context* context, const base::PeerId& peer, int mode);

    FlatButton* fileButton() const { return m_file; }
    FlatButton* cameraButton() const { return m_camera; }

    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onButtonFromFileClicked();
    void onButtonFromCameraClicked();

private:
    QPointer<base::Context> m_context;
    base::PeerId m_peer;
    int m_mode;
    FlatButton* m_file;
    FlatButton* m_camera;
};

} // namespace cvd::gui
