#include "gui/dialogs/photouploaddialog.h"

#include "base/context/context.h"
#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/dialogholder.h"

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
    , m_accept(makeButton(tr("Set"), true))
    , m_cancel(makeButton(tr("Cancel"), false))
{
    m_preview->setAlignment(Qt::AlignCenter);
    const QImage& picture = m_file->preview();
    if (!picture.isNull()) {
        m_preview->setPixmap(QPixmap::fromImage(
            picture.scaled(contentWidth(), contentWidth(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

QPushButton* PhotoUploadDialog::makeButton(const QString& text, bool accept)
{
    auto* button = new QPushButton(text, this);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, accept] {
        if (DialogHolder* frame = holder()) {
            accept ? frame->accept() : frame->cancel();
        }
    });
    return button;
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
    // Right-aligned, the accept button last.
    int right = width();
    for (QPushButton* button : {m_accept, m_cancel}) {
        const QSize size = button->sizeHint();
        button->setGeometry(right - size.width(), height() - size.height(), size.width(), size.height());
        right -= size.width() + dialogStyle().spacing;
    }
}

} // namespace cvd::gui
