#include "gui/dialogs/peerphotosourcedialog.h"

#include "base/context/context.h"
#include "base/context/photochoosers.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/answerbuttons.h"

#include <QPainter>
#include <QPushButton>

namespace cvd::gui {

namespace {

constexpr int TextFont = 19;
constexpr int TextColor = 14;

RichTextOptions textOptions()
{
    RichTextOptions options;
    options.flags = RichTextOptions::Multiline;
    options.direction = 2;
    return options;
}

} // namespace

PeerPhotoSourceDialog::PeerPhotoSourceDialog(base::Context* context, const base::PeerId& peer, int mode)
    : Dialog(guiStyle().dialogStyle(DialogKind::MessageBox))
    , m_context(context)
    , m_peer(peer)
    , m_mode(mode)
    , m_text(guiStyle().font(TextFont), tr("Choose a picture for the new photo."), textOptions())
    , m_file(makeAnswerButton(this, tr("Choose file"), true))
    , m_cancel(makeAnswerButton(this, tr("Cancel"), false))
{}

bool PeerPhotoSourceDialog::apply()
{
    if (base::Context* context = m_context.data()) {
        base::choosePhotoFile(context, m_peer, m_mode);
    }
    return true;
}

int PeerPhotoSourceDialog::contentHeight() const
{
    return m_text.heightForWidth(contentWidth()) + dialogStyle().spacingLarge + m_file->sizeHint().height();
}

void PeerPhotoSourceDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(guiStyle().color(TextColor).pen());
    m_text.paint(painter, 0, 0, width(), Qt::AlignCenter);
}

void PeerPhotoSourceDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    // The accept button last.
    placeAnswerButtons(this, {m_file, m_cancel});
}

} // namespace cvd::gui
