/*
 * Prepares and paints the preview of a replied message. setMessage turns the message into two
 * laid-out texts, a link and a thumbnail, and paint draws from these without going back to the
 * message. The height comes from outside through setHeight and has to be set before painting,
 * since the bar is drawn with it.
 */
#include "gui/history/items/replyinfo.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvsender.h"
#include "base/objects/cvwebpagemedia.h"
#include "gui/history/items/historyitemview.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/text/historymessagelink.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ReplyBar = 8;
constexpr int HeaderGap = 5;
constexpr int Thumb = 40;

// Null for a message with neither a photo nor a web page image. The scaled thumbnail side serves
// as the width to pick a size for.
QSharedPointer<base::AbstractPhoto> thumbnailOf(const base::HistoryMessage& replied)
{
    const int side = historyPx(Thumb);
    if (const auto* photo = dynamic_cast<const base::CVPhotoMedia*>(replied.media())) {
        return photo->photoForWidth(side, false);
    }
    if (const auto* page = dynamic_cast<const base::CVWebpageMedia*>(replied.media());
        page != nullptr && page->hasImage()) {
        return page->image()->photoForWidth(side, false);
    }
    return {};
}

} // namespace

void ReplyInfo::setMessage(base::HistoryMessage* replied)
{
    // Cleared first, so nothing of an earlier message survives the early return or a hidden
    // message.
    m_link.clear();
    m_thumbnail.clear();
    if (replied == nullptr) {
        m_name.setText(historyFont(13, true), tr("Message unavailable"), PlainTextOptions);
        m_text.setText(historyFont(13), QStringLiteral("..."), PlainTextOptions);
        return;
    }
    // A forwarded message is shown under its original author, not under the one who passed it on.
    base::CVSender* sender = replied->isForwarded() ? replied->originalSender() : replied->sender();
    m_name.setText(historyFont(13, true),
                   sender != nullptr ? sender->displayName() : QStringLiteral("Unknown"), PlainTextOptions);
    // simplified() folds line breaks and runs of blanks into single blanks, which lets a long text
    // fill the one line.
    m_text.setText(historyFont(13), replied->previewText().simplified(), PlainTextOptions);
    // A hidden message keeps its name and text here but gets no link to jump to and no thumbnail.
    if (!HistoryItemView::isItemHidden(replied)) {
        m_link =
            base::LinkPtr(new base::HistoryMessageLink(base::MessageKey{replied->peerId(), replied->id()}));
        m_thumbnail = thumbnailOf(*replied);
    }
}

void ReplyInfo::paint(QPainter& painter, int x, int y, int width, const QPen& barPen) const
{
    painter.setPen(barPen);
    painter.drawLine(x, y, x, y + m_height);
    x += historyPx(ReplyBar);
    int thumbSpace = 0;
    if (m_thumbnail) {
        const int side = historyPx(Thumb);
        if (m_thumbnail->ensureLoaded()) {
            painter.drawPixmap(x, y, m_thumbnail->roundedPixmap(side, side, 1, false));
        }
        // The space is taken even while the thumbnail is loading, so the text does not shift when
        // it arrives.
        thumbSpace = side + historyPx(HeaderGap);
        x += thumbSpace;
    }
    // width counts from the bar: at scale 1, 200 leaves 200 - 8 - (40 + 5) = 147 for the text
    // beside a thumbnail.
    const int lineWidth = width - historyPx(ReplyBar) - thumbSpace;
    painter.setPen(barPen.color());
    m_name.paintElided(painter, x, y, lineWidth, 1, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(Qt::black);
    m_text.paintElided(painter, x, y + m_name.font()->height, lineWidth, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace cvd::gui
