#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/dialog.h"

#include <QPointer>
#include <QSharedPointer>

class QLabel;
class QPushButton;

namespace cvd::base {
class Context;
}

namespace cvd::net {
class FileReader;
}

namespace cvd::gui {

class Checkbox;
class LineInput;

// The prepared photo with "Set" and "Cancel": setting it uploads it as the peer's photo (mode 1)
// or as the business profile's photo (mode 2) of its context, when the context still exists. In
// mode 0 it is sent to the chat with "Send", compressed as a photo or as the file it came from,
// with the caption typed below it.
class PhotoUploadDialog : public Dialog
{
    Q_OBJECT

public:
    PhotoUploadDialog(base::Context* context, int mode, const QSharedPointer<net::FileReader>& file,
                      const base::PeerId& peer);

    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }
    // Only in mode 0.
    Checkbox* compressBox() const { return m_compress; }
    LineInput* captionInput() const { return m_caption; }

    bool apply() override;
    int contentHeight() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePreview(int width, int height);
    int sendControlsHeight() const;

    QPointer<base::Context> m_context;
    int m_mode;
    QSharedPointer<net::FileReader> m_file;
    base::PeerId m_peer;
    QLabel* m_preview;
    Checkbox* m_compress = nullptr;
    LineInput* m_caption = nullptr;
    QPushButton* m_accept;
    QPushButton* m_cancel;
};

} // namespace cvd::gui
