/*
 * Paints a card with a participant's avatar above the name, both read from the participant's
 * caller user at each paint. A missing participant or caller leaves a plain card with an empty
 * name.
 */
#include "gui/calls/participanttile.h"

#include "base/objects/calleruser.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Radius = 8;
constexpr int NameSize = 15;
constexpr int Gap = 12;

} // namespace

ParticipantTile::ParticipantTile(QWidget* parent, base::ConferenceCall::Participant participant)
    : CVWidget(parent)
    , m_participant(std::move(participant))
{
    // Mouse events pass to the widget beneath the tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(name());
    setAccessibleDescription(tr("No video"));
}

QString ParticipantTile::name() const
{
    const base::CallerUser* caller = m_participant != nullptr ? m_participant->callerUser() : nullptr;
    return caller != nullptr ? caller->displayName() : QString();
}

void ParticipantTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(guiStyle().color(ColorSlot::CallSidePanel).color());
    p.drawRoundedRect(rect(), px(Radius), px(Radius));
    const QString shown = name();
    const StyleFont nameFont(px(NameSize), 0, 1);
    const QFontMetrics metrics(nameFont->font);
    // Two thirds of the shorter of the width and the height left beside the name line and gap: a
    // 300 by 200 tile with a 20 px line and a 12 px gap gives min(300, 168) * 2 / 3 = 112. A tile
    // too low for its text gives 0, not a negative side.
    const int side = qMax(0, qMin(width(), height() - metrics.height() - px(Gap)) * 2 / 3);
    const int top = (height() - side - px(Gap) - metrics.height()) / 2;
    const QRect avatar((width() - side) / 2, top, side, side);
    base::CallerUser* caller = m_participant != nullptr ? m_participant->callerUser() : nullptr;
    if (caller != nullptr && caller->avatarProvider() != nullptr && side > 0) {
        paintAvatar(p, *caller->avatarProvider(), avatar, StyleFont(qMax(1, side / 3), 0, 1), 0,
                    int(AvatarShape::Circle));
    }
    p.setFont(nameFont->font);
    p.setPen(Qt::white);
    // QRect::bottom() is the last row inside the rectangle, so the + 1 starts the gap below the
    // avatar.
    p.drawText(QRect(0, avatar.bottom() + 1 + px(Gap), width(), metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop,
               metrics.elidedText(shown, Qt::ElideRight, width() - 2 * px(Gap)));
}

} // namespace cvd::gui
