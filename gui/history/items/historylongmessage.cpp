/*
 * Shows the preview of a text that was sent as a document and opens the rest through a single
 * link. The constructor builds the preview and the link once. resizeGetHeight() must run before
 * paint(), which takes its width and its bottom line from the size stored there.
 */
#include "gui/history/items/historylongmessage.h"

#include "base/history/historymessage.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvsender.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"
#include "gui/text/historylongmessagelink.h"

#include <QPainter>

namespace cvd::gui {

HistoryLongMessage::HistoryLongMessage(base::CVDocumentMedia* document)
    : HistoryMedia(document)
    , m_document(document)
{
    m_text.setText(historyFont(13), document->textPreview() + QStringLiteral("\n..."), PlainTextOptions);
    setLink(base::LinkPtr(new base::HistoryLongMessageLink(this)));
}

std::unique_ptr<HistoryMedia> HistoryLongMessage::clone() const
{
    return std::make_unique<HistoryLongMessage>(m_document);
}

QString HistoryLongMessage::text() const
{
    return m_document != nullptr ? m_document->textPreview() : QString();
}

QString HistoryLongMessage::senderName() const
{
    const base::HistoryMessage* message = owner() != nullptr ? owner()->message() : nullptr;
    if (message == nullptr) {
        return {};
    }
    // A forwarded message is its first author's.
    const base::CVSender* sender = message->isForwarded() ? message->originalSender() : message->sender();
    return sender != nullptr ? sender->displayName() : QString();
}

bool HistoryLongMessage::hitTest(int, int, base::LinkPtr& out)
{
    // The coordinates are ignored because the message view calls this only for points inside the
    // item's box.
    out = link();
    return true;
}

int HistoryLongMessage::resizeGetHeight(int availableWidth)
{
    // Adding 63 before the shift rounds the 26.6 width up: 6401 becomes 101 pixels, not 100, so
    // the last word is not wrapped for want of a fraction.
    const int w = qMin((m_text.naturalWidth() + 63) >> 6, availableWidth);
    const int textHeight = m_text.isEmpty() ? 0 : m_text.heightForWidth(w);
    // The second term keeps one line free below the preview, where paint() writes "read more".
    setSize(w, textHeight + historyFont(13, true)->height + historyPx(8));
    return height();
}

void HistoryLongMessage::paint(QPainter& painter, int x, int y)
{
    painter.setPen(guiStyle().color(ColorSlot::BlackText).color());
    m_text.paint(painter, x, y, width(), Qt::AlignLeft | Qt::AlignVCenter);
    const StyleFont font = historyFont(13, true);
    painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
    painter.setFont(font->font);
    // The label gives up the width of the message's time, which shares the bottom right corner.
    // Without an owner that width is 0.
    painter.drawText(x, y + height() - font->descent,
                     font->metrics.elidedText(tr("read more"), Qt::ElideRight, width() - ownerTimeWidth()));
}

} // namespace cvd::gui
