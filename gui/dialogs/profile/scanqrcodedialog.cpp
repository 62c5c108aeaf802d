#include "gui/dialogs/profile/scanqrcodedialog.h"

#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"

#include <QPainter>

namespace cvd::gui {

ScanQrCodeDialog::ScanQrCodeDialog(base::Context* context)
    : ContextDialog(context, QString(), QString(), QString(), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
{
    setAccessibleName(tr("QR code"));
}

void ScanQrCodeDialog::setText(const QString& text)
{
    if (text == m_text && !m_code.isNull()) {
        return;
    }
    m_text = text;
    setAccessibleDescription(text);
    render();
    update();
}

void ScanQrCodeDialog::render()
{
    const int side = contentWidth();
    // A text too long for any code leaves the picture white.
    m_code = makeQrPixmap(m_text, side > 0 ? side : 1);
}

int ScanQrCodeDialog::minimumContentHeight(int width, int) const
{
    return width;
}

void ScanQrCodeDialog::layoutContent()
{
    render();
    update();
}

void ScanQrCodeDialog::paintContent(QPainter& painter)
{
    painter.drawPixmap(0, 0, m_code);
}

} // namespace cvd::gui
