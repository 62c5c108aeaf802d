/*
 * Shows a shared contact in a message bubble or a list row, as an avatar with two lines of text
 * beside it. The two lines are laid out once in the constructor from the copied contact data. The
 * link and the avatar depend on the owner's history, so the link is set on attach and dropped on
 * detach, while the user is looked up at each paint. Both paint methods only work out the geometry
 * and hand it to one shared drawing method.
 */
#include "gui/history/items/historycontact.h"

#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvuser.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/text/sharedcontactlink.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Avatar = 40;
constexpr int Gap = 8;

} // namespace

HistoryContact::HistoryContact(qint64 userId, const QString& firstName, const QString& lastName,
                               const QString& phoneNumber, const QString& email)
    : HistoryMedia(nullptr)
    , m_userId(userId)
    , m_firstName(firstName)
    , m_lastName(lastName)
    , m_phoneNumber(phoneNumber)
    , m_email(email)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside a first name stays as
    // it is.
    m_name.setText(historyFont(13), QStringLiteral("%1 %2").arg(firstName, lastName), PlainTextOptions);
    // The e-mail appears only when there is no phone number; with both present the number wins.
    m_detail.setText(historyFont(13), phoneNumber.isEmpty() ? email : phoneNumber, PlainTextOptions);
}

std::unique_ptr<HistoryMedia> HistoryContact::clone() const
{
    return std::make_unique<HistoryContact>(m_userId, m_firstName, m_lastName, m_phoneNumber, m_email);
}

QString HistoryContact::text() const
{
    return QStringLiteral("%1 %2").arg(m_firstName, m_lastName);
}

void HistoryContact::onAttached(HistoryMessageView* owner)
{
    base::History* history = owner->history();
    // Without a history or a model the link is still set, with a null context.
    base::Context* context =
        history != nullptr && history->model() != nullptr ? history->model()->context() : nullptr;
    setLink(base::LinkPtr(new base::SharedContactLink(context, quint64(m_userId), m_phoneNumber, m_email)));
}

void HistoryContact::onDetached(HistoryMessageView*)
{
    setLink({});
}

int HistoryContact::resizeGetHeight(int availableWidth)
{
    // Widths come in 64ths of a pixel and are rounded up: 4000 becomes 63. The time shares the
    // second line only, so with a name of 100, a detail of 63 and a time of 50 the lines take
    // max(100, 113) = 113 pixels.
    const int lines =
        qMax((m_name.naturalWidth() + 63) >> 6, ((m_detail.naturalWidth() + 63) >> 6) + ownerTimeWidth());
    setSize(qMin(historyPx(Avatar) + lines + historyPx(Gap), availableWidth), historyPx(Avatar));
    return height();
}

// detailTrim shortens the second line only: the bubble passes the width of the time, the row
// passes 0.
void HistoryContact::paintAvatarAndLines(QPainter& painter, const QRect& avatar, int left, int lineWidth,
                                         int detailTrim)
{
    base::CVUser* user = nullptr;
    // A detached item has no owner and so no user; it gets the unknown avatar, as does an id the
    // model has no user for.
    if (owner() != nullptr && owner()->history() != nullptr && owner()->history()->model() != nullptr) {
        user = owner()->history()->model()->user(m_userId);
    }
    if (user != nullptr) {
        paintPeerAvatar(painter, *user, avatar, historyFont(16, false, StyleFontData::Bold), 0,
                        int(AvatarShape::Circle));
    } else {
        paintUnknownAvatar(painter, avatar, historyFont(16, false, StyleFontData::Bold));
    }
    painter.setPen(Qt::black);
    m_name.paintElided(painter, left, avatar.top(), lineWidth, 1, Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    m_detail.paintElided(painter, left, avatar.top() + m_name.font()->height, lineWidth - detailTrim, 1,
                         Qt::AlignLeft | Qt::AlignVCenter);
}

void HistoryContact::paint(QPainter& painter, int x, int y)
{
    const QRect avatar(x, y, historyPx(Avatar), historyPx(Avatar));
    paintAvatarAndLines(painter, avatar, x + historyPx(Avatar) + historyPx(Gap),
                        width() - historyPx(Avatar) - historyPx(Gap), ownerTimeWidth());
}

void HistoryContact::paintRow(QPainter& painter, int x, int y, int w, int h, bool selected)
{
    if (selected) {
        painter.fillRect(QRect(x, y, w, h), guiStyle().color(ColorSlot::PlaceholderBackground).color());
    }
    const int side = historyPx(Avatar);
    // Centres the avatar in the row. If historyPx keeps numbers as they are, a row of 60 gives d =
    // (60 - 10 - 40) / 2 = 5, which leaves 10 above and 10 below.
    const int d = (h - 2 * historyPx(5) - side) / 2;
    const QRect avatar(x + historyPx(10) + d, y + historyPx(5) + d, side, side);
    paintAvatarAndLines(painter, avatar, avatar.right() + 1 + historyPx(Gap),
                        w - 2 * historyPx(10) - historyPx(Gap) - side, 0);
}

} // namespace cvd::gui
