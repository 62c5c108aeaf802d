#pragma once

#include "base/objects/peerid.h"
#include "gui/text/richtext.h"
#include "gui/widgets/dialog.h"

#include <QPointer>

class QPushButton;

namespace cvd::base {
class Context;
}

namespace cvd::gui {

// Where the peer's new photo comes from. Only the file can be chosen here: taking a picture needs
// the camera dialog, which the program does not have yet. The chosen file is prepared and shown in
// the photo dialog of the mode.
class PeerPhotoSourceDialog : public Dialog
{
    Q_OBJECT

public:
    PeerPhotoSourceDialog(base::Context* context, const base::PeerId& peer, int mode);

    QPushButton* fileButton() const { return m_file; }
    QPushButton* cancelButton() const { return m_cancel; }

    bool apply() override;
    int contentHeight() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<base::Context> m_context;
    base::PeerId m_peer;
    int m_mode;
    RichText m_text;
    QPushButton* m_file;
    QPushButton* m_cancel;
};

} // namespace cvd::gui
