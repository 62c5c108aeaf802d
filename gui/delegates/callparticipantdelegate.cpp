/*
 * Paints a call participant either as a list row or as a tile with the name under the avatar.
 * paint() works from the back to the front: rings, avatar, subscription dot, then name, creator
 * mark and state icons. The widths of the icons and the mark are measured before the name is
 * placed, because the name gets what they leave. stateIcons() chooses the icons from the model's
 * roles and from whether speaking is moderated.
 */
#include "gui/delegates/callparticipantdelegate.h"

#include "base/objects/calleruser.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconferenceparticipants.h"

#include <QPainter>

namespace cvd::gui {

namespace {

void paintRing(QPainter& painter, const QRect& avatar, int grow, const QColor& color)
{
    // Fills a whole disc, of which just the rim stays visible once the avatar is painted over it.
    // The caller has to switch the pen off first, or the disc gets an outline.
    painter.setBrush(color);
    painter.drawEllipse(avatar.adjusted(-grow, -grow, grow, grow));
}

} // namespace

CallParticipantDelegate::CallParticipantDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_iconSpacing(px(12))
{}

QSize CallParticipantDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // At scale one a list row is 60 high and a tile 115; the offsets in paint() are laid out for
    // these heights.
    return QSize(-1, m_listLayout ? px(50) + px(10) : px(115));
}

QList<IconSlot> CallParticipantDelegate::stateIcons(const QModelIndex& index) const
{
    using Model = ModelConferenceParticipants;
    QList<IconSlot> icons;
    const bool screen = index.data(Model::ScreenSharingRole).toBool();
    const bool video = index.data(Model::CameraVideoRole).toBool();
    // In moderated speaking a raised hand takes the place of the screen and camera icons, and a
    // participant who neither asks nor may speak gets neither. One who may speak, shares the
    // screen without video and is muted gets screencast, speaker and audio off, in this order.
    if (m_moderatedSpeaking) {
        if (index.data(Model::RequestedToSpeakRole).toBool()) {
            icons.append(IconSlot::ParticipantRaisedHand);
        } else if (index.data(Model::AllowedToSpeakRole).toBool()) {
            if (screen) {
                icons.append(IconSlot::ParticipantScreencast);
            }
            icons.append(video ? IconSlot::ParticipantVideoOn : IconSlot::ParticipantSpeaker);
        }
    } else {
        if (screen) {
            icons.append(IconSlot::ParticipantScreencast);
        }
        // Outside moderated speaking there is a camera icon for everyone, on or off.
        icons.append(video ? IconSlot::ParticipantVideoOn : IconSlot::ParticipantVideoOff);
    }
    if (index.data(Model::AudioMutedRole).toBool()) {
        icons.append(IconSlot::ParticipantAudioOff);
    }
    return icons;
}

void CallParticipantDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    using Model = ModelConferenceParticipants;
    painter->save();
    const QRect& r = option.rect;
    auto* participant =
        static_cast<base::ConferenceCallParticipant*>(index.data(Model::ParticipantRole).value<void*>());
    base::CallerUser* caller = participant != nullptr ? participant->callerUser() : nullptr;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRect avatar = m_listLayout
                             ? QRect(r.left() + px(16), r.top() + px(6), px(50) - px(8), px(50) - px(8))
                             : QRect(r.left() + (r.width() - px(50)) / 2, r.top() + px(16), px(50), px(50));

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    // The hover ring comes first because it is at least as wide as the speaking ring, which would
    // otherwise be tinted by it.
    if (index.data(Model::SpeakingRole).toBool()) {
        if (hovered) {
            paintRing(*painter, avatar, m_listLayout ? px(6) : px(7), QColor(34, 153, 221, 64));
        }
        const int level = index.data(Model::PulseRole).toInt();
        // The pulse level is taken as 0 to 100: the ring grows while it fades. At scale one, level
        // 0 gives 2 and alpha 255, level 50 gives 4 and alpha 128, level 100 gives 6 and alpha 1.
        // A higher level would make the alpha negative.
        paintRing(*painter, avatar, px(2) + level * px(4) / 100, QColor(0, 183, 0, 255 - level * 254 / 100));
    } else if (hovered) {
        paintRing(*painter, avatar, m_listLayout ? px(2) : px(3), QColor(34, 153, 221, 64));
    }
    const StyleFont avatarFont = rows::font(16, false, StyleFontData::Bold);
    if (caller != nullptr && caller->avatarProvider() != nullptr) {
        paintAvatar(*painter, *caller->avatarProvider(), avatar, avatarFont, 0, int(AvatarShape::Circle));
    } else {
        paintUnknownAvatar(*painter, avatar, avatarFont);
    }
    // The hint, pen and brush are set anew, so the dot does not depend on what the avatar painting
    // left in the painter.
    if (index.data(Model::VideoSubscribedRole).toBool()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::black);
        painter->setBrush(QColor(49, 190, 91));
        painter->drawEllipse(QPointF(avatar.right() + 1 - 2, avatar.bottom() + 1 - 2), px(5), px(5));
    }

    const QList<IconSlot> icons = stateIcons(index);
    int iconsWidth = 0;
    int iconsHeight = 0;
    for (IconSlot slot : icons) {
        if (const StylePixmap* pixmap = rows::icon(slot)) {
            iconsWidth += pixmap->width();
            iconsHeight = qMax(iconsHeight, pixmap->height());
        }
    }
    // Three icons of 16 with a spacing of 12 take 48 + 24 = 72. For an empty list, qMax turns the
    // -1 into no spacing.
    iconsWidth += qMax(int(icons.size()) - 1, 0) * m_iconSpacing;
    const StylePixmap* creator =
        index.data(Model::CreatorRole).toBool() ? rows::icon(IconSlot::ParticipantCreator) : nullptr;
    // Includes the gap to the name and is 0 without a mark, so the formulas below need no case for
    // it.
    const int creatorWidth = creator != nullptr ? creator->width() + px(5) : 0;
    // A wide list row has its icons at the right on the name's line, a narrow one below the name.
    const bool wide = r.width() > px(200);
    const StyleFont nameFont = rows::font(13, true);

    QRect name;
    if (m_listLayout) {
        // In a row of 300 with icons of 72, no creator mark and an avatar of 42, the name gets 300
        // - 36 - 80 - 42 = 142.
        const int width =
            r.width() - 3 * px(12) - (wide ? iconsWidth + px(8) : 0) - creatorWidth - avatar.width();
        // In a narrow row the name and the icons under it are centred on the avatar as one block,
        // so the name moves up.
        const int blockHeight = wide ? nameFont->height : nameFont->height + px(8) + iconsHeight;
        name = QRect(avatar.right() + 1 + creatorWidth + px(12), avatar.center().y() - blockHeight / 2 + 1,
                     qMax(width, 0), nameFont->height);
    } else {
        name = QRect(r.left() + creatorWidth + px(12), avatar.bottom() + 1 + px(8),
                     qMax(r.width() - 2 * px(12) - creatorWidth, 0), nameFont->height);
    }
    const QString text = nameFont->metrics.elidedText(
        caller != nullptr ? caller->displayName() : QStringLiteral("???"), Qt::ElideRight, name.width());
    const bool self = index.data(Model::SelfRole).toBool();
    painter->setFont(nameFont->font);
    painter->setPen(self ? guiStyle().color(ColorSlot::Accent).color().lighter(120) : QColor(Qt::white));
    if (m_listLayout) {
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        painter->drawText(name, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    if (creator != nullptr) {
        // In a tile the mark and the text are centred together. With a width of 120, a text of 60
        // and a creatorWidth of 20, the mark starts at 20 and the text at 40, which is where the
        // shifted name rectangle centres it.
        const int x =
            m_listLayout
                ? name.left() - creatorWidth
                : r.left() + (r.width() - nameFont->metrics.horizontalAdvance(text) - creatorWidth) / 2;
        painter->drawPixmap(x, name.top() + (name.height() - creator->height()) / 2, creator->pixmap());
    }

    int x = 0;
    int y = 0;
    if (!m_listLayout) {
        x = r.left() + (r.width() - iconsWidth) / 2;
        y = name.bottom() + 1 - px(2) + px(8);
    } else if (wide) {
        x = r.right() + 1 - px(8) - iconsWidth;
        y = name.center().y() - iconsHeight / 2;
    } else {
        // Under the name, the icons line up with the creator mark, or with the name when there is
        // none.
        x = name.left() - creatorWidth;
        y = name.bottom() + 1 + px(8);
    }
    for (IconSlot slot : icons) {
        if (const StylePixmap* pixmap = rows::icon(slot)) {
            // Icons of different heights are centred on the tallest one.
            painter->drawPixmap(x, y + (iconsHeight - pixmap->height()) / 2, pixmap->pixmap());
            x += pixmap->width() + m_iconSpacing;
        }
    }
    painter->restore();
}

} // namespace cvd::gui
