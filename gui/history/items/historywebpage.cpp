/*
 * Shows a link preview and keeps its image tied to the owner's message. A media update rebuilds
 * the link and the texts, resizeGetHeight chooses the image mode and stores all sizes, and paint
 * places everything from those stored sizes, so it needs a resize first. paintRow works from its
 * arguments instead and needs no layout. Linking follows attach, detach and media updates, and
 * both painters start the page's download when it is still due.
 */
#include "gui/history/items/historywebpage.h"

#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvwebpagemedia.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"
#include "gui/text/textlink.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int TextInset = 7;
constexpr int SmallSide = 90;
constexpr int MaxImageHeight = 340;
constexpr int ImageGap = 10;
constexpr int TextGap = 8;
constexpr int Bottom = 5;

// Converts 64ths of a pixel to whole pixels, rounding up: 640 gives 10 and 641 gives 11.
int naturalOf(const RichText& text)
{
    return (text.naturalWidth() + 63) >> 6;
}

base::ContextModel* modelOf(HistoryMessageView* owner)
{
    return owner != nullptr && owner->history() != nullptr ? owner->history()->model() : nullptr;
}

} // namespace

HistoryWebpage::HistoryWebpage(base::CVWebpageMedia* page)
    : HistoryMedia(page)
    , m_page(page)
    , m_textInset(historyPx(TextInset))
{
    // The first fill takes the same path as later updates, so link and texts are set before any
    // layout.
    onMediaUpdated();
}

HistoryWebpage::~HistoryWebpage()
{
    // After a detach this does nothing, as unlinkImage clears what it has undone.
    unlinkImage();
}

std::unique_ptr<HistoryMedia> HistoryWebpage::clone() const
{
    // The copy shares the page but takes over neither the sizes nor the image link; it needs its
    // own attach and resize.
    return std::make_unique<HistoryWebpage>(m_page);
}

void HistoryWebpage::onMediaUpdated()
{
    setLink(base::LinkPtr(new TextLink(m_page->url(), true)));
    // A page without a title shows its address in the title's place.
    m_title.setText(historyFont(13, false, StyleFontData::Bold),
                    m_page->title().isEmpty() ? m_page->url() : m_page->title(), PlainTextOptions);
    m_description.setText(historyFont(13), m_page->description(), PlainTextOptions);
    // An update may bring an image or another one, so an attached view links again.
    if (owner() != nullptr) {
        linkImage(owner());
    }
}

void HistoryWebpage::onAttached(HistoryMessageView* owner)
{
    linkImage(owner);
}

void HistoryWebpage::onDetached(HistoryMessageView*)
{
    unlinkImage();
}

void HistoryWebpage::linkImage(HistoryMessageView* owner)
{
    // Dropping the old link first keeps each attach paired with one detach, also when linking is
    // repeated for the same owner.
    unlinkImage();
    base::ContextModel* model = modelOf(owner);
    if (m_page->hasImage() && model != nullptr) {
        model->attachMessageToMedia(m_page->image(), owner->message());
        // The exact model, image and message are kept, because the page may have another image by
        // the time the link is undone.
        m_linkedModel = model;
        m_linkedImage = m_page->image();
        m_linkedMessage = owner->message();
    }
}

// Reads nothing of the message: a view may outlive it (a row left behind while a chat's rows
// are released, a message deleted before the layout takes its row away).
void HistoryWebpage::unlinkImage()
{
    // A set model marks a live link. Clearing all three afterwards makes a second call harmless.
    if (m_linkedModel != nullptr) {
        m_linkedModel->detachMessageFromMedia(m_linkedImage, m_linkedMessage);
    }
    m_linkedModel = nullptr;
    m_linkedImage = nullptr;
    m_linkedMessage = nullptr;
}

bool HistoryWebpage::isEmpty() const
{
    // A pending page counts as content, so its preview is kept while it loads; states other than
    // Pending and Loaded count as empty.
    return m_page == nullptr || (m_page->state() != base::CVWebpageMedia::Pending &&
                                 m_page->state() != base::CVWebpageMedia::Loaded);
}

int HistoryWebpage::resizeGetHeight(int availableWidth)
{
    m_imageWidth = m_imageHeight = 0;
    m_imageMode = NoImage;
    const int small = historyPx(SmallSide);
    if (m_page->hasImage()) {
        base::CVPhotoMedia* image = m_page->image();
        const QSharedPointer<base::AbstractPhoto> big = image->photoAt(base::CVPhotoMedia::FullSlot);
        // The large form is for landscape images over 300 scaled pixels wide. An unscaled 800 x
        // 600 image with 407 available gets 400 x 340 to fit in and ends up 400 x 300; one of 300
        // x 200 is not wide enough and becomes a 90 square.
        if (big && big->width() > big->height() && big->width() > historyPx(300)) {
            QSize size(big->width(), big->height());
            if (availableWidth - m_textInset < size.width() || historyPx(MaxImageHeight) < size.height()) {
                size =
                    size.scaled(availableWidth - m_textInset, historyPx(MaxImageHeight), Qt::KeepAspectRatio);
            }
            m_imageWidth = size.width();
            m_imageHeight = size.height();
            m_imageMode = LargeImage;
        } else if (big) {
            m_imageWidth = m_imageHeight = qMin(small, big->width());
            m_imageMode = SmallImage;
        } else if (const QSharedPointer<base::AbstractPhoto> p = image->photoForWidth(small, true)) {
            m_imageWidth = m_imageHeight = qMin(small, p->width());
            m_imageMode = SmallImage;
        }
    }
    const int tw = qMax(naturalOf(m_title), naturalOf(m_description));
    int w = 0;
    int textWidth = 0;
    if (m_imageMode == NoImage) {
        w = qMin(tw + m_textInset, availableWidth);
        textWidth = w - m_textInset;
    } else if (m_imageMode == SmallImage) {
        // The square takes its room from the text. With unscaled sizes, a 90 image and a text 100
        // wide want 207; if 180 are available, the text is left with 180 - 90 - 7 - 10 = 73.
        w = qMin(m_imageWidth + tw + m_textInset + historyPx(ImageGap), availableWidth);
        textWidth = w - m_imageWidth - m_textInset - historyPx(ImageGap);
    } else {
        w = qMin(qMax(m_imageWidth, tw) + m_textInset, availableWidth);
        textWidth = w - m_textInset;
    }
    // Both texts are capped at two lines, the same limit paint passes to paintElided; the two have
    // to change together.
    m_titleHeight =
        m_title.isEmpty() ? 0 : qMin(m_title.heightForWidth(textWidth), 2 * m_title.font()->height);
    m_descriptionHeight = m_description.isEmpty() ? 0
                                                  : qMin(m_description.heightForWidth(textWidth),
                                                         2 * m_description.font()->height);
    // Unscaled, a title of 18 and a description of 36 give 62. A 90 square beside them makes 95,
    // while a large image 300 high makes 375; paint then puts it at 375 - 300 - 8 = 67, 5 below
    // the texts.
    int h = m_titleHeight + historyPx(TextGap) + m_descriptionHeight;
    if (m_imageMode == LargeImage) {
        h += m_imageHeight + historyPx(Bottom) + historyPx(TextGap);
    } else {
        h = qMax(h, m_imageHeight) + historyPx(Bottom);
    }
    setSize(w, h);
    return h;
}

void HistoryWebpage::requestLoad()
{
    // Runs on every paint, so the checks keep a running download from being started again and a
    // failed one from being retried.
    if (!m_page->isDownloaded() && !m_page->isFailed() && !m_page->isDownloading()) {
        m_page->download(QString());
    }
}

// Tries the photo fitting the width first, then a blurred enlargement of the smallest one, and
// returns a null pixmap when neither is loaded. Callers check hasImage() before and isNull()
// after.
QPixmap HistoryWebpage::imagePixmap(int w, int h, bool avatar) const
{
    base::CVPhotoMedia* image = m_page->image();
    const QSharedPointer<base::AbstractPhoto> p = image->photoForWidth(w, avatar);
    if (p && p->ensureLoaded()) {
        return p->roundedPixmap(w, h, 1, false);
    }
    const QSharedPointer<base::AbstractPhoto> smallest = image->smallestPhoto(false);
    if (smallest && smallest->ensureLoaded()) {
        return smallest->pixmap(w, h, base::AbstractPhoto::Blur | base::AbstractPhoto::RoundedCornersSmall);
    }
    return {};
}

void HistoryWebpage::paint(QPainter& painter, int x, int y)
{
    requestLoad();
    painter.setPen(QPen(ownerIsOutgoingBubble() ? guiStyle().color(ColorSlot::LinkPreviewGreen).color()
                                                : guiStyle().color(ColorSlot::LinkPreviewBlue).color(),
                        2 * guiStyle().scale(), Qt::SolidLine));
    painter.drawLine(QPointF(x, y), QPointF(x, y + height() - historyPx(Bottom)));
    if (m_imageMode != NoImage && m_page->hasImage()) {
        const QPixmap pixmap = imagePixmap(m_imageWidth, m_imageHeight, m_imageMode == SmallImage);
        if (!pixmap.isNull()) {
            if (m_imageMode == SmallImage) {
                painter.drawPixmap(x + m_textInset + width() - historyPx(Bottom) - m_imageWidth, y, pixmap);
            } else {
                painter.drawPixmap(x + m_textInset, y + height() - m_imageHeight - historyPx(TextGap),
                                   pixmap);
            }
        }
    }
    // Must match the text width used in resizeGetHeight, or the lines would break differently from
    // the heights measured there.
    const int textWidth =
        width() - m_textInset - (m_imageMode == SmallImage ? historyPx(ImageGap) + m_imageWidth : 0);
    painter.setPen(Qt::black);
    m_title.paintElided(painter, x + m_textInset, y, textWidth, 2, Qt::AlignLeft | Qt::AlignVCenter);
    m_description.paintElided(painter, x + m_textInset, y + m_titleHeight + historyPx(TextGap), textWidth, 2,
                              Qt::AlignLeft | Qt::AlignVCenter);
}

void HistoryWebpage::paintRow(QPainter& painter, int x, int y, int w, int h, bool selected)
{
    requestLoad();
    if (selected) {
        painter.fillRect(QRect(x, y, w, h), guiStyle().color(ColorSlot::PlaceholderBackground).color());
    }
    // The image square fills the row but for 5 above and below: an unscaled row 50 high has a side
    // of 40. The texts keep this indent even without an image.
    const int side = h - 2 * historyPx(5);
    const QRect square(x + historyPx(10), y + historyPx(5), side, side);
    if (m_page->hasImage()) {
        const QPixmap pixmap = imagePixmap(side, side, true);
        if (!pixmap.isNull()) {
            painter.drawPixmap(square.topLeft(), pixmap);
        }
    }
    const int left = square.right() + 1 + historyPx(TextGap);
    // With w = 300 and a side of 40 this is 300 - 20 - 8 - 40 = 232. The texts start at 58, so 10
    // stay free on the right.
    const int lineWidth = w - 2 * historyPx(10) - historyPx(TextGap) - side;
    painter.setPen(Qt::black);
    m_title.paintElided(painter, left, square.top(), lineWidth, 1, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    m_description.paintElided(painter, left, square.top() + m_title.font()->height, lineWidth, 1,
                              Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace cvd::gui
