#pragma once

#include "gui/style/iconslot.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/text/textrange.h"

#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace cvd::base {
class CVPeerData;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::gui {

class RichText;
class StylePixmap;

namespace rows {

// Open Sans at a base pixel size, or its semibold face.
StyleFont font(int baseSize, bool semibold = false, int flags = 0);
// The icon of a slot, null when there is no slot or it is empty.
const StylePixmap* icon(std::optional<IconSlot> slot);

// The badge of the peer's kind left of its name, if it has one.
std::optional<IconSlot> kindBadge(const base::CVPeerData& peer, bool white);
// The delivery state of a row's last or found message, if it shows one.
std::optional<IconSlot> deliveryIcon(const base::HistoryMessage* message, bool current);
// "h:mm" for a time of today, else "d.MM.yy".
QString rowTime(qint64 seconds);
// "You:" for an own message, the sender's first name and ":" in a chat, else empty; none for a
// forwarded or hidden message.
QString senderPrefix(const base::HistoryMessage* message);

// The places shared by the two-line rows: a 50 px avatar, the name line and the second line.
struct RowGeometry
{
    explicit RowGeometry(const QRect& option, int columnGap = 9);

    QRect content;
    QRect avatar;
    QRect column;
    int baseline;
    int line2Top;
    // Right of the name, left of the time.
    int iconTop(int iconHeight) const;
    bool hasLine2() const;
};

// What a two-line row shows, its icons as slots.
struct TwoLineRow
{
    QString name;
    std::optional<IconSlot> badge;
    std::optional<IconSlot> status;
    QString time;
    int timeWidth = 0;
    StyleColor nameColor;
    StyleColor timeColor;
    QString prefix;
    StyleColor prefixColor;
    const RichText* line2 = nullptr;
    StyleColor line2Color;
    // The part of the second line highlighted, such as a search's found text.
    TextRange line2Marked;
    // Pixels kept free at the end of the second line.
    int line2Reserve = 0;
    // The second line in the white text set.
    bool inverted = false;
};

void paintTwoLineRow(QPainter& painter, const RowGeometry& geometry, const TwoLineRow& row);
// The dot at the avatar's bottom right: a square of size starting inset px in from its right and
// bottom pixel.
void paintAvatarDot(QPainter& painter, const QRect& avatar, int size, int inset, const QColor& color);
void paintSectionHeader(QPainter& painter, const QRect& rect, const QString& text);
// The filled "Join", "Start" or "Accept" button of a meeting or call row.
void paintAcceptButton(QPainter& painter, const QRect& rect, const QString& text);
// The three dots centred in the rect, one pixel right and down.
void paintMoreButton(QPainter& painter, const QRect& rect);
// A rect given relative to the row's top-right corner, placed in the row.
QRect atTopRight(const QRect& relative, const QRect& row);

} // namespace rows
} // namespace cvd::gui
