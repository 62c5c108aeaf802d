/*
 * Lays out, paints and hit-tests one chat event. resizeGetHeight picks the side padding and stores
 * the item size, and bubbleRect and photoRect derive their places from that size. Painting and hit
 * testing both go through these rectangles, so after a new text or photo a resize has to come
 * before the next paint.
 */
#include "gui/history/items/historyservicemessageview.h"

#include "base/history/historyservicemessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "core/datetimeutils.h"
#include "core/inlinecommands.h"
#include "core/localtimecache.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"
#include "gui/text/photolink.h"

#include <QDateTime>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Margin = 16;
constexpr int WidePad = 40;
constexpr int NarrowPad = 10;
constexpr int TextPadY = 2;
constexpr int PhotoGap = 10;
constexpr int Radius = 11;

} // namespace

HistoryServiceMessageView::HistoryServiceMessageView(base::HistoryServiceMessage* message)
    : HistoryItemView(message)
    , m_message(message)
{
    setText(escapeMarkup(message->text()));
    updateTimeText();
}

// Commands are escaped first, then a backslash goes before each opening angle bracket and each
// backslash: a<b turns into a\<b.
QString HistoryServiceMessageView::escapeMarkup(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar ch : escapeCommands(text)) {
        if (ch == u'<' || ch == u'\\') {
            escaped.append(u'\\');
        }
        escaped.append(ch);
    }
    return escaped;
}

void HistoryServiceMessageView::setText(const QString& markedText)
{
    m_text.setMarkedText(historyFont(13), markedText, PlainTextOptions);
}

void HistoryServiceMessageView::setPhoto(base::CVPhotoMedia* photo)
{
    m_photo = photo;
    // A null photo drops the link too, and hitTest tests the circle only while a link is set.
    m_photoLink = photo != nullptr ? base::LinkPtr(new base::PhotoLink(photo)) : base::LinkPtr();
}

void HistoryServiceMessageView::updateTimeText()
{
    m_timeText =
        formatDateTime(LocalTimeCache::forThisThread().localTime(m_message->date()), QStringLiteral("hh:mm"));
}

int HistoryServiceMessageView::resizeGetHeight(int w)
{
    if (isHidden()) {
        setSize(0, 0);
        return 0;
    }
    // The natural width counts 64ths of a pixel and is rounded up: 6401 gives 101, so the text is
    // not forced to wrap by a lost fraction.
    const int natural = (m_text.naturalWidth() + 63) >> 6;
    int pill = w;
    // With unscaled sizes and a text 200 wide, the wide form needs 2 * 40 + 200 = 280. At w = 400
    // the pill is 280 wide; at w = 250 it takes all 250 with a padding of 10, and the text wraps
    // at 230.
    if (w < 2 * historyPx(WidePad) + natural) {
        m_textPad = historyPx(NarrowPad);
    } else {
        m_textPad = historyPx(WidePad);
        pill = 2 * m_textPad + natural;
    }
    int height = historyPx(Margin) + m_text.heightForWidth(pill - 2 * m_textPad) + 2 * historyPx(TextPadY);
    if (m_photo != nullptr) {
        pill = qMax(pill, historyPx(PhotoSize));
        height += historyPx(PhotoSize) + historyPx(PhotoGap);
    }
    setSize(pill, height);
    return height;
}

QRect HistoryServiceMessageView::bubbleRect() const
{
    // The margin counted into the item's height is split here, half above the bubble and half
    // below.
    return QRect((historyWidth() - width()) / 2, historyPx(Margin) / 2, width(),
                 height() - historyPx(Margin));
}

QRect HistoryServiceMessageView::photoRect() const
{
    const QRect rect = bubbleRect();
    const int side = historyPx(PhotoSize);
    // QRect::bottom() is the last row inside, so the + 1 makes the photo end flush with the
    // bubble.
    return QRect(rect.left() + (rect.width() - side) / 2, rect.bottom() + 1 - side, side, side);
}

bool HistoryServiceMessageView::contains(int x, int y) const
{
    return bubbleRect().contains(x, y);
}

void HistoryServiceMessageView::paint(QPainter& painter, int top, quint8, TextRange)
{
    if (isHidden()) {
        return;
    }
    const QRect rect = bubbleRect().translated(0, top);
    QRect pill = rect;
    // The bubble spans the photo as well; without its share the pill keeps just the text and its
    // vertical padding.
    if (m_photo != nullptr) {
        pill.setBottom(pill.bottom() - historyPx(PhotoGap) - historyPx(PhotoSize));
    }
    paintRoundedBox(painter, pill, guiStyle().color(ColorSlot::TranslucentBadge), StyleColor(),
                    historyPx(Radius));
    painter.setPen(Qt::white);
    m_text.paint(painter, pill.left() + m_textPad, pill.top() + historyPx(TextPadY),
                 pill.width() - 2 * m_textPad, Qt::AlignHCenter | Qt::AlignVCenter);
    if (m_photo != nullptr) {
        const QRect photo = photoRect().translated(0, top);
        const QSharedPointer<base::AbstractPhoto> picture = m_photo->photoForWidth(photo.width(), true);
        if (!picture) {
            painter.fillRect(photo, Qt::black);
        } else if (picture->ensureLoaded()) {
            painter.drawPixmap(photo.topLeft(), picture->circlePixmap(photo.width()));
        }
    }
}

bool HistoryServiceMessageView::hitTest(int x, int y, base::LinkPtr& link, bool& overText)
{
    overText = false;
    if (m_photoLink) {
        // Adding 0.5 tests the pixel's centre. With a side of 90 a corner pixel is 44.5 off on
        // both axes, and 3960.5 is not below 45 * 45 = 2025, so it misses.
        const QRectF photo(photoRect());
        const qreal dx = x + 0.5 - photo.center().x();
        const qreal dy = y + 0.5 - photo.center().y();
        const qreal radius = photo.width() / 2.0;
        if (dx * dx + dy * dy < radius * radius) {
            link = m_photoLink;
            return true;
        }
    }
    link.clear();
    return false;
}

} // namespace cvd::gui
