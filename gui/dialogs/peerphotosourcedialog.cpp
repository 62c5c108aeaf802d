#include "gui/dialogs/peerphotosourcedialog.h"

#include "base/context/context.h"
#include "base/context/photochoosers.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/dialogholder.h"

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
    , m_file(makeButton(tr("Choose file"), true))
    , m_cancel(makeButton(tr("Cancel"), false))
{}

QPushButton* PeerPhotoSourceDialog::makeButton(const QString& text, bool accept)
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
    // Right-aligned, the accept button last.
    int right = width();
    for (QPushButton* button : {m_file, m_cancel}) {
        const QSize size = button->sizeHint();
        button->setGeometry(right - size.width(), height() - size.height(), size.width(), size.height());
        right -= size.width() + dialogStyle().spacing;
    }
}

} // namespace cvd::gui
