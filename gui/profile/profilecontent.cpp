/*
 * Provides the common frame of the profile pages: avatar, name, status, up to two header buttons
 * and a column of sections. setPeer stores the peer, lets the subclass bind it and calls
 * updatePeer, which refreshes the common parts, then the subclass through refresh, and finally
 * runs relayout. Subclasses register sections with addSection and set the button actions and
 * withheld sections from refresh, so relayout sees the finished state. Actions chosen by the user
 * read m_peer when they run, and most also check that the context still exists, before sending a
 * request or opening a dialog.
 */
#include "gui/profile/profilecontent.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/photochoosers.h"
#include "base/history/history.h"
#include "base/manager/accountmanager.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "gui/dialogs/profile/scanpeerlinkqrdialog.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/profile/profileview.h"
#include "gui/profile/sharedmediakinds.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "tl/generated/tl.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

int avatarSize()
{
    return px(120);
}

int margin()
{
    return px(25);
}

int spacing()
{
    return px(8);
}

} // namespace

// The page starts without a parent widget, which is why relayout has to cope with parentWidget()
// being null.
ProfileContent::ProfileContent(ProfileView* view, int titleIndent, int contentIndent)
    : CVWidget(nullptr)
    , base::ContextMember(view->context())
    , m_titleIndent(titleIndent)
    , m_contentIndent(contentIndent)
    , m_nameLabel(new Label(this, QString(), StyleFont(px(22), 0, 0)))
    , m_qrButton(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::QrCode), px(32),
                                StyleColor(Qt::transparent), 0, guiStyle().color(ColorSlot::Accent)))
    , m_statusButton(new TextButton(this, QString(), TextButton::Link, guiStyle().color(ColorSlot::Accent),
                                    guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0)))
    , m_primaryButton(new FlatButton(this, QString(), guiStyle().color(ColorSlot::Accent), px(20), px(9),
                                     StyleFont(px(13), 0, 1), true))
    , m_secondaryButton(new FlatButton(this, QString(), guiStyle().color(ColorSlot::LightGreyBackground),
                                       px(20), px(9), StyleFont(px(13), 0, 1), true))
    , m_settingsSection(new PeerButtonsSection(tr("SETTINGS"), titleIndent, contentIndent, this))
    , m_mediaSection(new PeerButtonsSection(tr("SHARED FILES AND MEDIA"), titleIndent, contentIndent, this))
{
    // Move events are needed without a pressed button, so that the cursor can change over the
    // avatar.
    setMouseTracking(true);
    m_nameLabel->setAccessibleName(tr("Name"));
    m_qrButton->setAccessibleName(tr("QR code"));
    m_statusButton->setAccessibleName(tr("Status"));
    // Nothing in the header may be seen or clicked before a peer is set. updatePeer and the
    // set...Action methods bring back the buttons that apply.
    for (AbstractButton* button : std::initializer_list<AbstractButton*>{
             m_qrButton, m_statusButton, m_primaryButton, m_secondaryButton}) {
        button->hide();
        button->setActive(false);
    }
    // The connections are made once and look up the stored action at each click, so
    // setButtonAction can replace an action without reconnecting.
    connect(m_primaryButton, &AbstractButton::clicked, this, [this] {
        if (m_primaryAction) {
            m_primaryAction();
        }
    });
    connect(m_secondaryButton, &AbstractButton::clicked, this, [this] {
        if (m_secondaryAction) {
            m_secondaryAction();
        }
    });
    connect(m_qrButton, &AbstractButton::clicked, this, [this] {
        if (m_peer != nullptr && !m_peer->publicLink().isEmpty()) {
            UiFacade::instance()->showDialog(new ScanPeerLinkQrDialog(m_peer), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        }
    });
    connect(m_statusButton, &AbstractButton::clicked, this, [this] {
        if (m_statusAction) {
            m_statusAction();
        }
    });
    if (!base::isTempAccountActive()) {
        m_settingsSection->addCheckbox(
            tr("Notifications"), [this] { toggleNotifications(); },
            [](const base::CVPeerData* peer) {
                if (peer == nullptr) {
                    return false;
                }
                // A peer the user can write to has the switch unless it is the bookmarks. A
                // read-only one has it only if it is a channel the user belongs to, so a channel
                // merely being looked at shows no switch.
                if (!peer->isReadOnly()) {
                    return !peer->isBookmarks();
                }
                const base::CVConversationPeer* conversation = peer->asConversation();
                return peer->isChannel() && conversation != nullptr && !conversation->isOutsider();
            },
            [](const base::CVPeerData* peer) {
                // Whether notifications are on depends on the time, so the server's clock is used
                // here just as in toggleNotifications; with two different clocks the tick and the
                // click could disagree.
                return peer != nullptr && peer->notifySettings().isEnabledAt(Clock::instance().serverNow());
            });
    }
    // The media buttons need a history in the persistent context; for other peers they are all
    // hidden, which leaves the media section empty and so off the page.
    const auto hasKeptChat = [](const base::CVPeerData* peer) {
        return peer != nullptr && peer->history() != nullptr && peer->history()->inPersistentContext();
    };
    for (const SharedMediaKind& entry : SharedMediaKinds) {
        // The feature is tested once, while the page is being built; a kind left out here has no
        // button for the page's whole life.
        if (entry.needsFeature && !config::hasFeature(config::Feature::MeetingDocuments)) {
            continue;
        }
        const base::SharedMediaType kind = entry.kind;
        m_mediaSection->addButton(
            QCoreApplication::translate("SharedMediaKinds", entry.text),
            [this, kind] { UiFacade::instance()->showSharedMedia(kind, m_peer); }, hasKeptChat,
            guiStyle().color(ColorSlot::Accent));
    }
}

ProfileContent::~ProfileContent()
{
    // The menu is created without this page as its parent, so it has to be disposed of here;
    // deleteLater puts that off until control is back in the event loop.
    if (m_actionsMenu) {
        m_actionsMenu->deleteLater();
    }
}

void ProfileContent::setPeer(base::CVPeerData* peer)
{
    m_peer = peer;
    // bindPeer has to come before updatePeer, because refresh works from the typed pointer that it
    // sets. For a null peer only the binding runs, as updatePeer then returns at once.
    bindPeer(peer);
    updatePeer(EveryChange);
}

void ProfileContent::updatePeer(quint32 flags)
{
    if (m_peer == nullptr) {
        return;
    }
    refreshStatus();
    m_settingsSection->setPeer(m_peer);
    m_mediaSection->setPeer(m_peer);
    m_nameLabel->setText(m_peer->displayName());
    const bool hasLink = !m_peer->publicLink().isEmpty();
    m_qrButton->setVisible(hasLink);
    m_qrButton->setActive(hasLink);
    // The subclass comes after the common parts, so it can override them, and before relayout,
    // which measures the buttons and sections it has just shown or hidden.
    refresh(flags);
    // Zeros stand for the parent's current size.
    relayout(0, 0);
}

void ProfileContent::refreshStatus()
{
    if (m_peer == nullptr) {
        return;
    }
    const base::PeerStatusLine status = m_peer->statusText();
    m_statusText = status.text;
    m_statusColor = StyleColor(status.color);
    m_statusButton->setText(m_statusText);
    // A clickable status takes the accent colour; otherwise the colour that came with the status
    // text is used.
    if (m_statusAction) {
        m_statusButton->setColor(guiStyle().color(ColorSlot::Accent));
    } else {
        m_statusButton->setInactiveColor(m_statusColor);
    }
    m_statusButton->setVisible(!m_statusText.isEmpty());
}

void ProfileContent::addSection(BaseSection* section)
{
    m_sections.append(section);
}

void ProfileContent::setButtonAction(FlatButton* button, std::function<void()>& slot,
                                     std::function<void()> action, const QString& text)
{
    // The slot is m_primaryAction or m_secondaryAction, taken by reference. Whether it holds a
    // function decides both if the button shows and if it reacts, so an empty action is the way to
    // remove a button.
    slot = std::move(action);
    button->setText(text, true, true);
    button->setAccessibleName(text);
    button->setActive(bool(slot));
    button->setVisible(bool(slot));
}

void ProfileContent::setSectionShown(BaseSection* section, bool shown)
{
    // The set takes effect at the next relayout, so a call from outside refresh needs one to
    // follow. A section that is not withheld still stays hidden while it is empty.
    if (shown) {
        m_withheld.remove(section);
    } else {
        m_withheld.insert(section);
    }
}

void ProfileContent::setPrimaryAction(std::function<void()> action, const QString& text)
{
    setButtonAction(m_primaryButton, m_primaryAction, std::move(action), text);
}

void ProfileContent::setSecondaryAction(std::function<void()> action, const QString& text)
{
    setButtonAction(m_secondaryButton, m_secondaryAction, std::move(action), text);
}

void ProfileContent::setStatusAction(std::function<void()> action)
{
    m_statusAction = std::move(action);
    // Only the click and colour change here; whether the status is visible depends on its text and
    // is left to refreshStatus.
    m_statusButton->setActive(bool(m_statusAction));
    if (m_statusAction) {
        m_statusButton->setColor(guiStyle().color(ColorSlot::Accent));
    } else {
        m_statusButton->setInactiveColor(m_statusColor);
    }
}

void ProfileContent::relayout(int width, int height)
{
    QWidget* parent = parentWidget();
    // Each dimension falls back to the parent's on its own. Without a parent a zero stays zero and
    // the page collapses just below.
    const int w = width == 0 && parent != nullptr ? parent->width() : width;
    const int h = height == 0 && parent != nullptr ? parent->height() : height;
    if (w == 0 || h == 0) {
        resize(0, 0);
        return;
    }
    const int a = avatarSize();
    const int m = margin();
    const int s = spacing();
    const int q = m / 4;
    m_avatarRect = QRect(m, q, a, a);

    // The texts take their width first: a name wrapped for an earlier, narrower width would
    // otherwise push the header down over the sections.
    int limit = w - 3 * m - a;
    const bool hasLink = m_peer != nullptr && !m_peer->publicLink().isEmpty();
    if (hasLink) {
        // Room is kept for the QR button beside the name. At a scale of one and a width of 400 the
        // limit is 400 - 75 - 120 = 205, and a button 32 wide with its gap of 8 brings it to 181.
        limit += s - m_qrButton->width();
    }
    m_nameLabel->setMaxWidth(limit);
    m_statusButton->setMaxWidth(limit);

    // isVisibleTo asks whether the button would show along with this page. isVisible would answer
    // false as long as the page itself is not on screen, and the row would be measured without
    // buttons.
    const bool primary = m_primaryButton->isVisibleTo(this);
    const bool secondary = m_secondaryButton->isVisibleTo(this);
    const int rowWidth = 3 * m + a + (primary ? m_primaryButton->width() : 0) +
                         (secondary ? m_secondaryButton->width() + s : 0);
    // The buttons share a line only if margins, avatar and both of them fit. With widths of 110
    // and 90 at a scale of one, rowWidth is 75 + 120 + 110 + 98 = 403, so a page 400 wide stacks
    // them.
    const bool sideBySide = w >= rowWidth;

    int textHeight = m_nameLabel->height();
    if (!m_statusText.isEmpty()) {
        textHeight += s / 2 + m_statusButton->height();
    }
    if (sideBySide) {
        textHeight += s / 2 + m_primaryButton->height();
    } else {
        for (const FlatButton* button : {m_primaryButton, m_secondaryButton}) {
            if (button->isVisibleTo(this)) {
                textHeight += s / 2 + button->height();
            }
        }
    }
    // This centres the text block on the avatar. At a scale of one a is 120 and q is 6, so a block
    // 80 high starts at (132 - 80) / 2 = 26 and its middle falls at 66, the middle of the avatar.
    int y = (a + 2 * q - textHeight) / 2;
    m_nameLabel->move(m_avatarRect.right() + m, y);
    y += m_nameLabel->height();
    if (!m_statusText.isEmpty()) {
        y += s / 2;
        m_statusButton->move(m_avatarRect.right() + 2 + m, y);
        y += m_statusButton->height();
    }
    m_primaryButton->move(m_avatarRect.right() + m, y + s);
    if (sideBySide) {
        // A stacked layout may have stretched this button, so it goes back to its own size first.
        m_secondaryButton->adjustSize();
        m_secondaryButton->move(m_primaryButton->geometry().right() + s, y + s);
    } else {
        // When stacked, the second button is made at least as large as the first so that the two
        // line up.
        const QSize own = m_secondaryButton->sizeHint();
        m_secondaryButton->resize(qMax(own.width(), m_primaryButton->width()),
                                  qMax(own.height(), m_primaryButton->height()));
        m_secondaryButton->move(m_primaryButton->x(), m_primaryButton->geometry().bottom() + s);
    }

    // The sections start at a fixed distance below the avatar, whatever the height of the texts
    // beside it.
    int y0 = q + m + a;
    for (BaseSection* section : std::as_const(m_sections)) {
        // A section is left out either because it has nothing to show or because the subclass
        // withheld it. It takes no space then, and the ones below move up.
        if (section->isEmpty() || m_withheld.contains(section)) {
            section->hide();
            continue;
        }
        // The height depends on the width, so the section is laid out before its height is read.
        section->layoutForWidth(w);
        section->resize(w, section->height());
        section->move(0, y0);
        section->show();
        y0 += section->height() + s;
    }

    m_qrButton->move(m_nameLabel->geometry().right() + s, m_nameLabel->y());

    // The page fills at least the given height and grows past it when the sections need more: for
    // h of 600 and y0 of 620 with a margin of 25 it becomes 645 high.
    resize(w, qMax(h, y0 + m));
    update();
}

bool ProfileContent::insideAvatar(const QPoint& pos) const
{
    // The avatar is drawn as a circle, so the corners of its square must not react. Comparing
    // squares avoids a root: with a radius of 60, a point 55 across and 56 down from the centre
    // gives 6161 against 3600 and lies outside.
    const QPointF d = QPointF(pos) - QRectF(m_avatarRect).center();
    const qreal r = m_avatarRect.width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() < r * r;
}

bool ProfileContent::mayEditPhoto() const
{
    if (m_peer == nullptr) {
        return false;
    }
    // In a conversation its own rights decide; among other peers only the user's own profile
    // qualifies.
    if (const base::CVConversationPeer* conversation = m_peer->asConversation()) {
        return conversation->canChangePhoto();
    }
    const base::CVUser* user = m_peer->asUser();
    return user != nullptr && user->isSelf();
}

void ProfileContent::paintEvent(QPaintEvent*)
{
    if (m_peer == nullptr) {
        return;
    }
    QPainter painter(this);
    paintPeerAvatar(painter, *m_peer, m_avatarRect, StyleFont(px(35), 0, 1), 0, int(AvatarShape::Circle));
}

void ProfileContent::mouseMoveEvent(QMouseEvent* event)
{
    // The hand appears just where a left click would do something, so this condition has to stay
    // in step with mousePressEvent.
    const bool hand = m_peer != nullptr && insideAvatar(event->position().toPoint()) &&
                      (m_peer->photoMedia() != nullptr || mayEditPhoto());
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    CVWidget::mouseMoveEvent(event);
}

void ProfileContent::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_peer == nullptr ||
        !insideAvatar(event->position().toPoint())) {
        CVWidget::mousePressEvent(event);
        return;
    }
    // An existing photo is opened even for those who may change it; the chooser comes up only when
    // there is none.
    if (m_peer->photoMedia() != nullptr) {
        UiFacade::instance()->showPhotoPreview(m_peer->photoMedia());
    } else if (mayEditPhoto() && context() != nullptr) {
        base::choosePeerPhoto(context(), m_peer->peerId());
    }
}

void ProfileContent::contextMenuEvent(QContextMenuEvent* event)
{
    // Deleting is the menu's only entry, so without a photo, or without the right to change it, no
    // menu is opened.
    if (m_peer == nullptr || !insideAvatar(event->pos()) || !mayEditPhoto() ||
        m_peer->photoMedia() == nullptr) {
        return;
    }
    auto* menu =
        new ContextMenu(px(160), StyleColor(Qt::white), StyleColor(Qt::black), StyleFont(px(13), 0, 0), true);
    ContextMenuAction* remove = menu->addAction(tr("Delete Photo"));
    connect(remove, &QAction::toggled, this, [this] { deletePhoto(); });
    ContextMenu::popup(menu, event->globalPos());
}

void ProfileContent::deletePhoto()
{
    if (m_peer == nullptr || context() == nullptr) {
        return;
    }
    base::ApiWrapper* api = context()->apiWrapper();
    // The second call names no peer. It is right only for the user's own profile, which
    // mayEditPhoto has ensured before the menu entry could be chosen.
    if (m_peer->asConversation() != nullptr) {
        api->editConversationPhoto(m_peer, tl::Ptr<tl::TL_inputPhotoEmpty>::create());
    } else {
        api->editProfilePhoto(tl::Ptr<tl::TL_inputPhotoEmpty>::create());
    }
}

void ProfileContent::confirm(const QString& question, std::function<void()> action)
{
    auto* box = new MessageBox(question, MessageBox::YesNo, false);
    // With this page as the receiver, the connection ends with the page, and a box answered after
    // that runs nothing.
    connect(box, &MessageBox::confirmed, this, std::move(action));
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
}

void ProfileContent::fillActionsMenu(ContextMenu*) {}

void ProfileContent::showActionsMenu()
{
    auto* menu =
        new ContextMenu(px(220), StyleColor(Qt::white), StyleColor(Qt::black), StyleFont(px(14), 0, 0), true);
    // The subclass fills the menu first, so its entries stand above the common ones.
    fillActionsMenu(menu);
    const base::History* history = m_peer != nullptr ? m_peer->history() : nullptr;
    if (!base::isTempAccountActive() && history != nullptr) {
        // A history that reports itself empty still qualifies if it has a last message id, since
        // there is then something to clear.
        if (!history->isEmpty() || history->lastMessageId() > 0) {
            // Queued so that the menu is done with the click before the confirmation box opens.
            connect(
                menu->addAction(tr("Clear history")), &QAction::toggled, this,
                [this] {
                    confirm(tr("Are you sure, you want to clear history?"),
                            [this] { onClearHistoryConfirmed(); });
                },
                Qt::QueuedConnection);
        }
        if (!m_peer->isChannel()) {
            connect(
                menu->addAction(tr("Delete conversation")), &QAction::toggled, this,
                [this] {
                    confirm(
                        tr("Are you sure, you want to delete all message history and leave conversation?"),
                        [this] {
                            // The checks are made when the question is answered, not when it is
                            // asked, as the peer, its history or the context may have changed
                            // while the box was open.
                            if (m_peer != nullptr && m_peer->history() != nullptr && context() != nullptr) {
                                context()->apiWrapper()->deleteConversation(
                                    m_peer, m_peer->history()->lastMessageId(), false);
                            }
                        });
                },
                Qt::QueuedConnection);
        }
    }
    // A menu without entries is never popped up, so it can be deleted directly.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // Kept so that the destructor can dispose of a menu still around when the page goes away.
    m_actionsMenu = menu;
    ContextMenu::popup(menu, QCursor::pos());
}

void ProfileContent::onClearHistoryConfirmed()
{
    if (m_peer != nullptr && context() != nullptr) {
        context()->apiWrapper()->clearPeerHistory(m_peer);
    }
}

void ProfileContent::onDeleteConversationConfirmed()
{
    deleteConversation();
}

void ProfileContent::deleteConversation()
{
    if (m_peer == nullptr || context() == nullptr) {
        return;
    }
    // Sent also when the chat is not among the dialogs (a channel left from its profile).
    const base::History* history = m_peer->history();
    // Without a history there is no last message to name, so 0 is sent in its place.
    context()->apiWrapper()->deleteConversation(m_peer, history != nullptr ? history->lastMessageId() : 0,
                                                false);
}

void ProfileContent::toggleNotifications()
{
    if (m_peer == nullptr || context() == nullptr) {
        return;
    }
    // Only the request is sent; the checkbox keeps its tick until the settings section is next
    // given its peer.
    context()->apiWrapper()->updateUserNotifySettings(
        m_peer, m_peer->notifySettings().toggled(Clock::instance().serverNow()));
}

void ProfileContent::onPeerInfoUpdated(quint64)
{
    // Repaints the page, and with it the avatar, without reading the texts again or laying
    // anything out.
    update();
}

} // namespace cvd::gui
