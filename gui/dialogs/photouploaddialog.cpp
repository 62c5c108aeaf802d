#include "gui/dialogs/photouploaddialog.h"

#include "base/context/context.h"
#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/answerbuttons.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace cvd::gui {

PhotoUploadDialog::PhotoUploadDialog(base::Context* context, int mode,
                                     const QSharedPointer<net::FileReader>& file, const base::PeerId& peer)
    : Dialog(guiStyle().dialogStyle(DialogKind::PhotoUpload))
    , m_context(context)
    , m_mode(mode)
    , m_file(file)
    , m_peer(peer)
    , m_preview(new QLabel(this))
    , m_accept(makeAnswerButton(this, tr("Set"), true))
    , m_cancel(makeAnswerButton(this, tr("Cancel"), false))
{
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setPixmap(QPixmap::fromImage(m_file->preview().scaled(
        contentWidth(), contentWidth(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool PhotoUploadDialog::apply()
{
    base::Context* context = m_context.data();
    if (context == nullptr) {
        return true;
    }
    if (m_mode == base::PhotoDialogs::PeerPhoto) {
        context->uploadPeerPhoto(m_peer, m_file);
    } else if (m_mode == base::PhotoDialogs::BusinessProfilePhoto) {
        context->uploadBusinessProfilePhoto(m_file);
    }
    return true;
}

int PhotoUploadDialog::contentHeight() const
{
    return m_preview->sizeHint().height() + dialogStyle().spacingLarge + m_accept->sizeHint().height();
}

void PhotoUploadDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    const int buttonHeight = m_accept->sizeHint().height();
    m_preview->setGeometry(0, 0, width(), height() - buttonHeight - dialogStyle().spacingLarge);
    // The accept button last.
    placeAnswerButtons(this, {m_accept, m_cancel});
}

} // namespace cvd::gui
