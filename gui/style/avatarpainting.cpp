#include "gui/style/avatarpainting.h"

#include "base/objects/abstractphoto.h"
#include "base/objects/avatarowner.h"
#include "base/objects/calleruser.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "gui/style/antialiasingguard.h"
#include "gui/style/avatarcolor.h"
#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

namespace {

void fillShape(QPainter& painter, const QRect& rect, int shape)
{
    switch (AvatarShape(shape)) {
    case AvatarShape::Circle:
        painter.drawEllipse(rect);
        break;
    case AvatarShape::RoundedRect: {
        const int radius = guiStyle().metric(Metric::Spacing3);
        painter.drawRoundedRect(rect, radius, radius);
        break;
    }
    case AvatarShape::Rect:
        painter.drawRect(rect);
        break;
    }
}

void drawCentredIcon(QPainter& painter, const QRect& rect, const StylePixmap* icon)
{
    if (!icon || icon->isNull()) {
        return;
    }
    QRect target = icon->rect();
    target.moveCenter(rect.center());
    painter.drawPixmap(target.topLeft(), icon->pixmap());
}

// A loaded photo in the avatar's shape, on a white border when it has one.
void paintPhoto(QPainter& painter, base::AbstractPhoto& photo, const QRect& rect, int borderWidth, int shape)
{
    const AntialiasingGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect r = rect;
    if (borderWidth > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        fillShape(painter, r, shape);
        r.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    }
    const QPixmap picture = AvatarShape(shape) == AvatarShape::Circle ? photo.circlePixmap(r.width())
                                                                      : photo.pixmap(r.width(), r.width(), 0);
    if (!picture.isNull()) {
        painter.drawPixmap(r.topLeft(), picture);
    }
}

} // namespace

void paintInitialsPlaceholder(QPainter& painter, const QRect& rect, const StyleColor& fill,
                              const QString& text, const StyleFont& font, int borderWidth, int shape)
{
    const AntialiasingGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRect r = rect;
    if (borderWidth > 0) {
        painter.setBrush(Qt::white);
        fillShape(painter, r, shape);
        r.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    }
    painter.setBrush(fill.brush());
    fillShape(painter, r, shape);
    painter.setPen(Qt::white);
    if (!font.isNull()) {
        painter.setFont(font->font);
    }
    painter.drawText(r, Qt::AlignCenter, text);
}

void paintAvatar(QPainter& painter, base::AvatarProvider& provider, const QRect& rect, const StyleFont& font,
                 int borderWidth, int shape)
{
    const bool circle = AvatarShape(shape) == AvatarShape::Circle;
    const QSharedPointer<base::AbstractPhoto> photo = provider.photo(circle ? 0 : rect.width());
    if (photo && photo->isLoaded()) {
        paintPhoto(painter, *photo, rect, borderWidth, shape);
        return;
    }
    paintInitialsPlaceholder(painter, rect, guiStyle().avatarColor(provider.placeholderColor(0)),
                             provider.avatarText(), font, borderWidth, shape);
}

void paintPeerAvatar(QPainter& painter, base::CVPeerData& peer, const QRect& rect, const StyleFont& font,
                     int borderWidth, int shape)
{
    const GuiStyle& style = guiStyle();
    const base::CVUser* user = peer.asUser();
    const bool bookmarks = peer.peerId().kind == base::PeerId::Bookmarks;
    if (bookmarks || (user && user->isSystem())) {
        paintInitialsPlaceholder(painter, rect, style.color(ColorSlot::SavedMessagesAvatar), QString(), font,
                                 borderWidth, shape);
        drawCentredIcon(painter, rect, style.icon(bookmarks ? IconSlot::Bookmarks : IconSlot::WhiteLogo));
        return;
    }
    paintAvatar(painter, peer, rect, font, borderWidth, shape);
}

void paintMediaAvatar(QPainter& painter, const MediaAvatar& avatar, const QRect& rect, const StyleFont& font,
                      int borderWidth, int shape)
{
    if (avatar.media) {
        const QSharedPointer<base::AbstractPhoto> photo = avatar.media->photoForWidth(rect.width(), false);
        if (photo && photo->ensureLoaded()) {
            paintPhoto(painter, *photo, rect, borderWidth, shape);
            return;
        }
    }
    if (avatar.owner) {
        paintInitialsPlaceholder(painter, rect, guiStyle().avatarColor(avatar.owner->placeholderColor(0)),
                                 avatar.owner->avatarText(), font, borderWidth, shape);
    }
}

void paintOrganizationLogo(QPainter& painter, const base::CVOrganization& organization, const QRect& rect,
                           const StyleFont& font)
{
    const AntialiasingGuard guard(painter);
    const QSharedPointer<base::AbstractPhoto> photo = organization.photo(rect.width());
    if (photo && photo->ensureLoaded()) {
        painter.setRenderHint(QPainter::Antialiasing);
        const int size = qMin(rect.width(), rect.height());
        const QPixmap picture = photo->circlePixmap(size);
        if (!picture.isNull()) {
            QRect target(0, 0, size, size);
            target.moveCenter(rect.center());
            painter.drawPixmap(target.topLeft(), picture);
        }
        return;
    }
    const GuiStyle& style = guiStyle();
    const qint32 state = organization.registrationState();
    const bool open = state >= 1 && state <= 3;
    const StyleColor& fill =
        open ? *avatarColor(style, organization.id(), true, false) : style.color(ColorSlot::GreyText);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.brush());
    painter.drawEllipse(rect);
    painter.setPen(Qt::white);
    if (!font.isNull()) {
        painter.setFont(font->font);
    }
    painter.drawText(rect, Qt::AlignCenter, organization.name().left(1).toUpper());
}

void paintUnknownAvatar(QPainter& painter, const QRect& rect, const StyleFont& font)
{
    paintInitialsPlaceholder(painter, rect, guiStyle().color(ColorSlot::UnknownAvatar), QStringLiteral("?"),
                             font, 0, int(AvatarShape::Circle));
}

QPixmap renderAvatarPixmap(base::AvatarProvider* provider, const QSize& size, int shape,
                           const StyleFont& font)
{
    QPixmap pixmap(size);
    if (!provider) {
        pixmap.fill(Qt::black);
        return pixmap;
    }
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int side = std::min(size.width(), size.height());
    paintAvatar(painter, *provider, QRect(0, 0, side, side), font, 0, shape);
    return pixmap;
}

void paintNameLine(QPainter& painter, const QString& name, base::AvatarProvider* provider, const QRect& rect,
                   const StyleFont& nameFont, const StyleColor& nameColor, const NameLineStatus& status,
                   int flags)
{
    const GuiStyle& style = guiStyle();
    const int gap = style.metric(Metric::Spacing12);
    const QFontMetrics& nameMetrics = nameFont->metrics;
    const int nameWidth = nameMetrics.horizontalAdvance(name);
    const int statusWidth = status.font.isNull() ? 0 : status.font->metrics.horizontalAdvance(status.text);
    const int iconWidth = status.icon ? status.icon->width() + style.metric(Metric::Spacing8) : 0;

    const bool withAvatar = flags & NameLineAvatar;
    QRect avatar = withAvatar ? QRect(rect.left(), rect.top(), rect.height(), rect.height()) : QRect();
    const int avatarWidth = withAvatar ? avatar.width() + gap : 0;
    const bool twoLines =
        !status.text.isEmpty() &&
        ((flags & NameLineTwoLines) || rect.width() - avatarWidth - nameWidth - gap < statusWidth);

    QRect band(rect.left() + avatarWidth, rect.top(), rect.width() - avatarWidth, rect.height());
    if (twoLines) {
        const int q = 2 * rect.height() / 7;
        band.setTop(rect.top() + q - nameFont->height / 2);
        band.setBottom(rect.bottom() - (q - status.font->height / 2));
    } else {
        band.setTop(rect.top() + (rect.height() - nameFont->height) / 2);
        band.setHeight(nameFont->height);
    }
    const QString elidedName = nameMetrics.elidedText(name, Qt::ElideRight, band.width());
    const QString elidedStatus =
        status.font.isNull()
            ? QString()
            : status.font->metrics.elidedText(status.text, Qt::ElideRight, band.width() - iconWidth);
    const int elidedNameWidth = nameMetrics.horizontalAdvance(elidedName);
    const int elidedStatusWidth =
        status.font.isNull() ? 0 : status.font->metrics.horizontalAdvance(elidedStatus) + iconWidth;

    int nameLeft = band.left();
    int statusLeft = twoLines ? band.left() : band.left() + elidedNameWidth + gap;
    if (flags & NameLineCentered) {
        const int block = twoLines ? std::max(elidedNameWidth, elidedStatusWidth)
                                   : elidedNameWidth + (status.text.isEmpty() ? 0 : gap + elidedStatusWidth);
        const int shift = (rect.width() - avatarWidth - block) / 2;
        avatar.translate(shift, 0);
        band.translate(shift, 0);
        nameLeft = band.left();
        statusLeft = twoLines ? band.left() : band.left() + elidedNameWidth + gap;
        if (!withAvatar && twoLines) {
            nameLeft = band.left() + (block - elidedNameWidth) / 2;
            statusLeft = band.left() + (block - elidedStatusWidth) / 2;
        }
    }
    if (withAvatar && provider) {
        paintAvatar(painter, *provider, avatar, style.font(FontSlot::BoldTitle),
                    (flags & NameLineAvatarBorder) ? style.metric(Metric::Spacing3) : 0,
                    int(AvatarShape::Circle));
    }
    painter.setPen(nameColor.pen());
    painter.setFont(nameFont->font);
    painter.drawText(QRect(nameLeft, band.top(), band.right() - nameLeft + 1, band.height()),
                     Qt::AlignLeft | (twoLines ? Qt::AlignTop : Qt::AlignBottom), elidedName);
    if (status.text.isEmpty() || status.font.isNull()) {
        return;
    }
    int x = statusLeft;
    if (status.icon) {
        const int top = band.bottom() - (status.icon->height() + status.font->ascent) / 2;
        painter.drawPixmap(x, top, status.icon->pixmap());
        x += iconWidth;
    }
    painter.setPen(status.color.pen());
    painter.setFont(status.font->font);
    painter.drawText(QRect(x, band.top(), std::max(band.right() - x + 1, 0), band.height()),
                     Qt::AlignLeft | Qt::AlignBottom, elidedStatus);
}

void paintCallerNameLine(QPainter& painter, base::CallerUser& caller, const QRect& rect,
                         const StyleFont& nameFont, const StyleColor& nameColor, const NameLineStatus& status,
                         int flags)
{
    paintNameLine(painter, caller.displayName(), caller.avatarProvider(), rect, nameFont, nameColor, status,
                  flags);
}

void paintPeerNameLine(QPainter& painter, base::CVChatPeer& peer, const QRect& rect,
                       const StyleFont& nameFont, const StyleColor& nameColor, const NameLineStatus& status,
                       int flags)
{
    paintNameLine(painter, peer.displayName(), &peer, rect, nameFont, nameColor, status, flags);
}

NameLinePart nameLineHitTest(const QPoint& point, const QRect& rect, const base::CVPeerData& peer,
                             const QString& statusText, bool withAvatar)
{
    const GuiStyle& style = guiStyle();
    int left = rect.left();
    if (withAvatar) {
        if (QRect(rect.left(), rect.top(), rect.height(), rect.height()).contains(point)) {
            return NameLinePart::Avatar;
        }
        left += rect.height() + style.metric(Metric::Spacing12);
    }
    const int bandWidth = rect.right() - left + 1;
    const StyleFont& nameFont = style.font(FontSlot::RowTitle);
    const QString name = nameFont->metrics.elidedText(peer.displayName(), Qt::ElideRight, bandWidth);
    if (QRect(left, rect.top(), nameFont->metrics.horizontalAdvance(name), nameFont->ascent)
            .contains(point)) {
        return NameLinePart::Name;
    }
    const StyleFont& statusFont = style.font(FontSlot::InputTitle);
    const QRect statusArea(left, rect.top() + nameFont->ascent + style.metric(Metric::Spacing8),
                           statusFont->metrics.horizontalAdvance(statusText), statusFont->height);
    return statusArea.contains(point) ? NameLinePart::Status : NameLinePart::Nothing;
}

} // namespace cvd::gui
