/*
 * Shows one prepared picture and, on acceptance, passes its file to the context by the route the
 * mode selects. The compress box and caption exist only when sending to a chat, and the layout
 * methods use the box's null pointer as the sign that both are absent. Size and preview depend on
 * each other: the content height comes from the current pixmap, and a resize makes a new pixmap
 * for the room that is left.
 */
#include "gui/dialogs/photouploaddialog.h"

#include "base/context/context.h"
#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/answerbuttons.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace cvd::gui {

// The file must not be null: its kind and preview are read here without a test.
PhotoUploadDialog::PhotoUploadDialog(base::Context* context, int mode,
                                     const QSharedPointer<net::FileReader>& file, const base::PeerId& peer)
    : Dialog(guiStyle().dialogStyle(DialogKind::PhotoUpload))
    , m_context(context)
    , m_mode(mode)
    , m_file(file)
    , m_peer(peer)
    , m_preview(new QLabel(this))
    , m_accept(makeAnswerButton(this, mode == base::PhotoDialogs::SendToChat ? tr("Send") : tr("Set"), true))
    , m_cancel(makeAnswerButton(this, tr("Cancel"), false))
{
    if (m_mode == base::PhotoDialogs::SendToChat) {
        m_compress = new Checkbox(this, tr("Compress photo"), StyleFont(px(13), 0, 0), px(16));
        m_compress->setCheckable(true);
        // Starts checked only for a file prepared as a photo; other kinds start out uncompressed.
        m_compress->setChecked(m_file->kind() == net::FileReader::Photo);
        m_caption = new LineInput(this, tr("Caption"), 0, StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0), 0,
                                  LineInput::AnyText);
    }
    m_preview->setAlignment(Qt::AlignCenter);
    // Needed before the first contentHeight(), which reads the label's size hint. The square of
    // the content width limits tall pictures as well as wide ones.
    updatePreview(contentWidth(), contentWidth());
    // Without its organization the photo has nowhere to go: the dialog closes with it.
    if (context != nullptr) {
        connect(context, &QObject::destroyed, this, &Dialog::finish);
    }
}

void PhotoUploadDialog::updatePreview(int width, int height)
{
    // From the prepared picture each time; a picture that fits keeps its own size, unblurred.
    const QImage& picture = m_file->preview();
    // Limited to the given box with its proportions kept: 1000x500 in a 300x300 box becomes
    // 300x150, while 200x100 stays 200x100.
    const QSize size = picture.width() > width || picture.height() > height
                           ? picture.size().scaled(width, height, Qt::KeepAspectRatio)
                           : picture.size();
    m_preview->setPixmap(QPixmap::fromImage(
        size == picture.size() ? picture
                               : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool PhotoUploadDialog::apply()
{
    base::Context* context = m_context.data();
    // Nothing can be uploaded without the context, so the dialog just closes.
    if (context == nullptr) {
        return true;
    }
    if (m_mode == base::PhotoDialogs::SendToChat) {
        // The caption and the compress choice travel inside the file object, so they must be set
        // before it is sent.
        m_file->setCaption(m_caption->text(), m_compress->isChecked());
        context->sendUpload(m_peer, m_file);
    } else if (m_mode == base::PhotoDialogs::PeerPhoto) {
        context->uploadPeerPhoto(m_peer, m_file);
    } else if (m_mode == base::PhotoDialogs::BusinessProfilePhoto) {
        context->uploadBusinessProfilePhoto(m_file);
    }
    return true;
}

int PhotoUploadDialog::contentHeight() const
{
    return m_preview->sizeHint().height() + dialogStyle().spacingLarge + sendControlsHeight() +
           m_accept->sizeHint().height();
}

// Two controls and two spacings, one between the controls and one next to them; the spacing that
// contentHeight() adds itself completes the column. Zero in the modes without controls.
int PhotoUploadDialog::sendControlsHeight() const
{
    if (m_compress == nullptr) {
        return 0;
    }
    return m_compress->sizeHint().height() + m_caption->sizeHint().height() + 2 * dialogStyle().spacingLarge;
}

// The preview gets what the fixed parts leave. With height 500, buttons 40, spacing 20, compress
// box 20 and caption 50, the controls need 110 and the preview gets 330; the box then starts at
// 350 and the caption at 390, ending 60 above the bottom for a spacing and the buttons.
void PhotoUploadDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    const int buttonHeight = m_accept->sizeHint().height();
    const int spacing = dialogStyle().spacingLarge;
    const int previewHeight = height() - buttonHeight - spacing - sendControlsHeight();
    m_preview->setGeometry(0, 0, width(), previewHeight);
    updatePreview(width(), previewHeight);
    if (m_compress != nullptr) {
        const int compressTop = previewHeight + spacing;
        m_compress->setGeometry(0, compressTop, width(), m_compress->sizeHint().height());
        m_caption->setGeometry(0, compressTop + m_compress->height() + spacing, width(),
                               m_caption->sizeHint().height());
    }
    // The accept button last.
    placeAnswerButtons(this, {m_accept, m_cancel});
}

} // namespace cvd::gui
