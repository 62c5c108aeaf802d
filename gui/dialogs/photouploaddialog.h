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

// The prepared photo with "Set" and "Cancel": setting it uploads it as the peer's photo (mode 1)
// or as the business profile's photo (mode 2) of its context, when the context still exists.
class PhotoUploadDialog : public Dialog
{
    Q_OBJECT

public:
    PhotoUploadDialog(base::Context* context, int mode, const QSharedPointer<net::FileReader>& file,
                      const base::PeerId& peer);

    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }

    bool apply() override;
    int contentHeight() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<base::Context> m_context;
    int m_mode;
    QSharedPointer<net::FileReader> m_file;
    base::PeerId m_peer;
    QLabel* m_preview;
    QPushButton* m_accept;
    QPushButton* m_cancel;
};

} // namespace cvd::gui
