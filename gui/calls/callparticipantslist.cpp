/*
 * Shows a call's participants through two chained models: the base model takes the call and the
 * search text, and the ordered model on top of it feeds the view and the title's count.
 * setConferenceCall is the entry point: it passes the call to the model, to this object's own
 * subscription and to a menu built on first need, then refreshes buttons, title and layout.
 * Subscriber callbacks lead into updateMuteAllButton or updateModerated. Which controls show is
 * decided mainly in relayout, from the width, the call and what its peer permits, and the invite
 * handlers test those permissions again on a click.
 */
#include "gui/calls/callparticipantslist.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/applink.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvconversationpeer.h"
#include "gui/calls/callparticipantmenu.h"
#include "gui/calls/callwidget.h"
#include "gui/calls/dialogs/callinvitationdialog.h"
#include "gui/calls/dialogs/callsnapshotdialog.h"
#include "gui/delegates/callparticipantdelegate.h"
#include "gui/dialogs/profile/conversationmembersdialog.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"
#include "models/modelconferenceparticipants.h"
#include "models/modelorderedconferenceparticipants.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace cvd::gui {

namespace {

constexpr int HeaderHeight = 42;
constexpr int Margin = 10;
constexpr int MenuShownMs = 1500;
// At this width or less only the rows show.
constexpr int NarrowWidth = 150;

// One of the list's action buttons, hidden until its conditions hold; -1 sets no icon.
FlatButton* actionButton(QWidget* parent, const QString& text, std::optional<IconSlot> iconSlot)
{
    auto* button = new FlatButton(parent, text, guiStyle().color(ColorSlot::CallPanelButton), px(9), px(6),
                                  StyleFont(px(11), 0, 0), true);
    button->setBorderColor(StyleColor(183, 183, 183));
    button->setCursor(Qt::PointingHandCursor);
    if (!text.isEmpty()) {
        button->setAccessibleName(text);
    }
    // Either step may yield nothing: "Mute All" passes no slot, because updateMuteAllButton picks
    // its icon by state, and the style may return null for a slot. The button then simply has no
    // icon.
    if (const StylePixmap* icon = iconSlot ? guiStyle().icon(*iconSlot) : nullptr) {
        button->setIcon(*icon);
    }
    button->hide();
    return button;
}

} // namespace

CallParticipantsList::CallParticipantsList(QWidget* parent)
    : CVWidget(parent)
    , m_model(new ModelConferenceParticipants(this))
    , m_ordered(new ModelOrderedConferenceParticipants(m_model, this))
    , m_delegate(new CallParticipantDelegate(this))
    , m_title(new Label(this, QString(), StyleFont(px(14), 0, 1), Qt::AlignLeft | Qt::AlignVCenter))
    , m_close(new IconButton(this, *guiStyle().icon(IconSlot::SidePanelClose), px(10),
                             StyleColor(Qt::transparent), IconButton::LightenOnHover,
                             guiStyle().color(ColorSlot::Accent)))
    , m_view(new ListView(this))
    , m_search(new SearchField(this, guiStyle().icon(IconSlot::ParticipantsSearch), Qt::white,
                               QColor(183, 183, 183), QColor(183, 183, 183)))
    , m_invite(actionButton(this, tr("Invite"), IconSlot::CallInvite))
    , m_shareInvite(actionButton(this, tr("Share Invite"), IconSlot::CallShareInvite))
    , m_guestInvite(actionButton(this, tr("Guest Invite"), IconSlot::CallInvite))
    , m_muteAll(actionButton(this, QString(), std::nullopt))
{
    setAccessibleName(tr("Participants"));
    m_title->setColors(StyleColor(Qt::white), guiStyle().color(ColorSlot::SecondaryText));
    m_close->setAccessibleName(tr("Close participants"));
    m_close->resize(px(HeaderHeight), px(HeaderHeight));
    m_close->hide();
    connect(m_close, &IconButton::clicked, this, &CallParticipantsList::closeClicked);
    m_view->setAccessibleName(tr("Participants"));
    m_view->setModel(m_ordered);
    m_view->setItemDelegate(m_delegate);
    m_view->setEmptyText(tr("No participants"));
    m_view->setAutoFillBackground(false);
    m_view->viewport()->setAutoFillBackground(false);
    // Reacts when the mouse button goes down, not on release as clicked would.
    connect(m_view, &QAbstractItemView::pressed, this, &CallParticipantsList::onParticipantClicked);
    const QColor field = guiStyle().color(ColorSlot::CallSidePanel).color();
    m_search->setBackgroundColors(StyleColor(field.lighter(120)), StyleColor(field.lighter(120)));
    m_search->setBorderColors(StyleColor(field.lighter(130)), StyleColor(field.lighter(140)));
    m_search->setIconVisible(true);
    m_search->setAccessibleName(tr("Search participants"));
    m_search->input()->setAccessibleName(tr("Search participants"));
    m_search->hide();
    connect(m_search, &SearchField::queryChanged, m_model, &ModelConferenceParticipants::setFilterText);
    connect(m_invite, &FlatButton::clicked, this, &CallParticipantsList::onInviteClicked);
    connect(m_shareInvite, &FlatButton::clicked, this, &CallParticipantsList::onShareInviteClicked);
    connect(m_guestInvite, &FlatButton::clicked, this, &CallParticipantsList::onGuestInviteClicked);
    connect(m_muteAll, &FlatButton::clicked, this, &CallParticipantsList::onMuteAllParticipantsClicked);
    // The title counts the ordered model's rows, so each way that model can gain or lose rows has
    // to refresh it.
    connect(m_ordered, &QAbstractItemModel::rowsInserted, this, &CallParticipantsList::updateTitle);
    connect(m_ordered, &QAbstractItemModel::rowsRemoved, this, &CallParticipantsList::updateTitle);
    connect(m_ordered, &QAbstractItemModel::modelReset, this, &CallParticipantsList::updateTitle);
    updateTitle();
}

CallParticipantsList::~CallParticipantsList()
{
    // The view lets go of the models before they go; the menu, a child of the call screen, goes
    // with the list.
    m_view->setModel(nullptr);
    // If the call screen is destroyed first, it takes the menu with it and the destroyed handler
    // nulls m_menu, so this deletes nothing twice.
    delete m_menu;
}

void CallParticipantsList::setConferenceCall(base::ConferenceCall* call)
{
    m_model->setConferenceCall(call);
    // Qualified because this method hides the base's method of the same name; an unqualified call
    // would recurse.
    base::ConferenceCallSubscriber::setConferenceCall(call);
    // Built once, at the first real call, and kept when the call later becomes null. Its parent is
    // the call screen rather than the list because a child widget is clipped to its parent, and
    // the menu opens to the left of the rows.
    if (m_menu == nullptr && call != nullptr) {
        CallScreen* screen = callScreen();
        m_menu = new CallParticipantMenu(screen != nullptr ? static_cast<QWidget*>(screen) : window());
        m_menu->hide();
        // The QPointer turns null when the screen is destroyed, so the lookup then answers 0,
        // which the snapshot branch below reads as no subscription.
        m_menu->setSubscriptionLookup(
            [screen = QPointer<CallScreen>(screen)](const base::CallParticipantId& participant) {
                return screen != nullptr ? screen->callWidget()->subscriptionIdOf(participant) : 0;
            });
        connect(m_menu, &CallParticipantMenu::itemSelected, this,
                &CallParticipantsList::onParticipantMenuItemSelected);
        connect(m_menu, &QObject::destroyed, this, [this] { m_menu = nullptr; });
    }
    if (m_menu != nullptr) {
        // Cleared before the new call is set, so the menu does not keep a participant of the
        // previous call.
        m_menu->setParticipant({});
        m_menu->base::ConferenceCallSubscriber::setConferenceCall(call);
    }
    // These read conferenceCall(), so they have to come after the subscription above has switched
    // to the new call.
    updateMuteAllButton();
    updateModerated();
    updateTitle();
    relayout();
}

void CallParticipantsList::setCloseVisible(bool visible)
{
    m_close->setVisible(visible);
    // The title gives up the close button's width, so showing or hiding the button changes the
    // header's layout.
    relayout();
}

void CallParticipantsList::onParticipantsChanged()
{
    updateModerated();
}

void CallParticipantsList::updateModerated()
{
    const base::ConferenceCall* call = conferenceCall();
    m_delegate->setModeratedSpeaking(call != nullptr && call->isModerated());
    // The delegate's flag is not model data, so no model signal would repaint the rows; the
    // viewport has to be told.
    m_view->viewport()->update();
}

void CallParticipantsList::updateTitle()
{
    // Three rows give "Participants (3)"; an empty model gives the bare word without a zero.
    const int count = m_ordered->rowCount();
    m_title->setText(count > 0 ? tr("Participants (%1)").arg(count) : tr("Participants"));
}

bool CallParticipantsList::isWide() const
{
    // The limit itself counts as narrow: at a scale of 1, a width of 150 shows rows alone and 151
    // brings the header and buttons back.
    return width() > px(NarrowWidth);
}

bool CallParticipantsList::hasUnmutedParticipants() const
{
    const base::ConferenceCall* call = conferenceCall();
    if (call == nullptr) {
        return false;
    }
    const auto& all = call->participants();
    // One match is enough. The user's own microphone is left out, so with everybody else muted the
    // result is false even while the user is speaking. It is also false when nobody else is
    // connected.
    return std::any_of(all.cbegin(), all.cend(), [](const Participant& p) {
        return !p.isNull() && !p->isSelf() && p->isConnected() && !p->isAudioMuted();
    });
}

void CallParticipantsList::updateMuteAllButton()
{
    const bool unmuted = hasUnmutedParticipants();
    const QString text = unmuted ? tr("Mute All") : tr("Unmute All");
    m_muteAll->setText(text, true, true);
    m_muteAll->setIcon(guiStyle().iconOrEmpty(unmuted ? IconSlot::MuteAllSmall : IconSlot::UnmuteAllSmall));
    m_muteAll->setAccessibleName(text);
    // The two captions may differ in width and the button row flows by width, so the buttons are
    // placed again. This also re-evaluates the visibility of the controls on each participant
    // event that ends up here.
    relayout();
}

void CallParticipantsList::onParticipantConnected(const Participant&)
{
    updateMuteAllButton();
}

void CallParticipantsList::onParticipantDisconnected(const Participant&)
{
    updateMuteAllButton();
}

void CallParticipantsList::onAllowedToSpeakChanged(const Participant&)
{
    updateMuteAllButton();
}

void CallParticipantsList::onAudioMutedChanged(const Participant&)
{
    updateMuteAllButton();
}

void CallParticipantsList::onParticipantChanged(const Participant&)
{
    updateMuteAllButton();
}

void CallParticipantsList::onMuteAllParticipantsClicked()
{
    calls::CallControl* control = calls::CallControl::instance();
    if (conferenceCall() != nullptr && control != nullptr) {
        // The state is worked out afresh at the click, not taken from the caption. With two
        // others, one muted and one not, this passes true and mutes both; once both are muted, the
        // next click passes false and unmutes them.
        control->setAllParticipantsMuted(hasUnmutedParticipants());
    }
}

CallScreen* CallParticipantsList::callScreen() const
{
    // The search starts at the parent and climbs, so it works however deeply the list is nested
    // inside the screen.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* screen = qobject_cast<CallScreen*>(widget)) {
            return screen;
        }
    }
    return nullptr;
}

// Guests come by the chat's invitation, which those who may invite into the chat hand out.
bool CallParticipantsList::canInviteGuests() const
{
    const base::ConferenceCall* call = conferenceCall();
    const base::CVPeerData* peer = call != nullptr ? call->peer() : nullptr;
    const base::CVConversationPeer* conversation = peer != nullptr ? peer->asConversation() : nullptr;
    // A dynamic_cast of null gives null, so a missing call or peer falls through to false without
    // a test of its own.
    const auto* chat = dynamic_cast<const base::CVChatPeer*>(peer);
    // The token is part of the condition because the shared link is built from it; without one
    // there would be nothing to copy.
    return conversation != nullptr && conversation->canInviteMembers() && chat != nullptr &&
           !chat->inviteToken().isEmpty();
}

// Members are added by those the conversation lets invite; an anonymous chat's come by its link.
bool CallParticipantsList::canInviteMembers() const
{
    const base::ConferenceCall* call = conferenceCall();
    base::CVPeerData* peer = call != nullptr ? call->peer() : nullptr;
    const base::CVConversationPeer* conversation = peer != nullptr ? peer->asConversation() : nullptr;
    // The order matters: a conversation that is not null proves that peer is not null, which the
    // next test dereferences.
    return conversation != nullptr && peer->asAnonymousChat() == nullptr && conversation->canInviteMembers();
}

void CallParticipantsList::onInviteClicked()
{
    const base::ConferenceCall* call = conferenceCall();
    base::CVPeerData* peer = call != nullptr ? call->peer() : nullptr;
    // The permission is tested again because the button's visibility dates from the last relayout
    // and the rights may have changed since.
    if (base::CVConversationPeer* conversation = peer != nullptr ? peer->asConversation() : nullptr;
        conversation != nullptr && canInviteMembers()) {
        UiFacade::instance()->showDialog(new ConversationMembersDialog(conversation, true),
                                         OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void CallParticipantsList::onShareInviteClicked()
{
    const base::ConferenceCall* call = conferenceCall();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (call == nullptr || clipboard == nullptr || !canInviteGuests()) {
        return;
    }
    // canInviteGuests has already made this same cast and found a token, so chat is not null here.
    const auto* chat = dynamic_cast<const base::CVChatPeer*>(call->peer());
    const qint32 organization = call->model()->context()->organizationId();
    // Scheduled meetings are joined through a different kind of link than other calls, though both
    // are made from the organization and the chat's token.
    clipboard->setText(call->isScheduledMeetingCall() ? makeJoinMeetingLink(organization, chat->inviteToken())
                                                      : makeCallLink(organization, chat->inviteToken()));
    UiFacade::instance()->showMessage(tr("Call invite link has been copied to clipboard"), QString());
}

void CallParticipantsList::onGuestInviteClicked()
{
    if (base::ConferenceCall* call = conferenceCall(); call != nullptr && canInviteGuests()) {
        UiFacade::instance()->showDialog(new CallInvitationDialog(call), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
}

void CallParticipantsList::onParticipantClicked(const QModelIndex& index)
{
    const base::ConferenceCall* call = conferenceCall();
    // The role carries a raw pointer as void*; an index without that data gives null, which the
    // next test turns away together with the user's own row.
    auto* clicked = static_cast<base::ConferenceCallParticipant*>(
        index.data(ModelConferenceParticipants::ParticipantRole).value<void*>());
    if (call == nullptr || m_menu == nullptr || clicked == nullptr || clicked->isSelf()) {
        return;
    }
    // The row's pointer only supplies the id. The menu gets the call's own handle for it, and a
    // row whose id the call does not know is ignored.
    const Participant participant = call->participant(clicked->id());
    if (participant.isNull()) {
        return;
    }
    // Set before isEmpty is asked, because what the menu offers depends on the participant.
    m_menu->setParticipant(participant);
    if (m_menu->isEmpty()) {
        // Nothing to decide about them: the click brings their video into the centre.
        CallScreen* screen = callScreen();
        // Moves the video only when the row has a camera video and the centre already shows some
        // subscription; 0 means it shows none.
        if (screen != nullptr && index.data(ModelConferenceParticipants::CameraVideoRole).toBool() &&
            screen->centralVideoSubscriptionId() != 0) {
            screen->showParticipantInCentralVideo(clicked->id());
        }
        return;
    }
    const QRect row = m_view->visualRect(index);
    // The row's position is in viewport coordinates, while move expects those of the menu's
    // parent.
    const QPoint rowLeft = m_view->viewport()->mapTo(m_menu->parentWidget(), row.topLeft());
    // Places the menu left of the row, overlapping it by px(3) and centred on it vertically. At a
    // scale of 1, a 40 high row at (500, 200) and a menu of 160 x 100 give x = 500 + 3 - 160 = 343
    // and y = 200 + (40 - 100) / 2 = 170, so both are centred on y = 220.
    m_menu->move(rowLeft.x() + px(3) - m_menu->width(), rowLeft.y() + (row.height() - m_menu->height()) / 2);
    m_menu->raise();
    m_menu->showFor(MenuShownMs);
}

void CallParticipantsList::onParticipantMenuItemSelected(int id)
{
    base::ConferenceCall* call = conferenceCall();
    // Looked up again by id, since the participant may have left while the menu was open. The
    // handle is then null, no action runs and only the menu is cleared.
    const Participant participant =
        call != nullptr && m_menu != nullptr ? call->participant(m_menu->participantId()) : Participant();
    calls::CallControl* control = calls::CallControl::instance();
    // A participant that is not null also proves that call and m_menu are not null, which the
    // branches below rely on.
    if (!participant.isNull()) {
        switch (id) {
        case CallParticipantMenu::AllowToSpeak:
        case CallParticipantMenu::DeclineRequest:
            // Both answers go through one call that differs only in its flag, and they count only
            // while the request is still pending.
            if (participant->isRequestedToSpeak() && control != nullptr) {
                control->setAllowedToSpeak(participant->id(), id == CallParticipantMenu::AllowToSpeak);
            }
            break;
        case CallParticipantMenu::Mute:
            // Muting one participant withdraws the permission to speak, unlike "Mute All", which
            // goes through setAllParticipantsMuted.
            if (participant->isAllowedToSpeak() && control != nullptr) {
                control->setAllowedToSpeak(participant->id(), false);
            }
            break;
        case CallParticipantMenu::Snapshot: {
            const qint32 slot = m_menu->subscriptionOf(participant->id());
            // A snapshot needs a subscription to take the picture from and a video that is still
            // being published.
            if (slot != 0 && participant->isVideoPublished()) {
                UiFacade::instance()->showDialog(
                    new CallSnapshotDialog(call->peerId(), call->callId(), participant->id(), slot),
                    OutsideClick::Ignored, OtherDialogs::Kept);
            }
            break;
        }
        case CallParticipantMenu::Remove: {
            const base::CVPeerData* peer = call->peer();
            const base::CVConversationPeer* conversation = peer != nullptr ? peer->asConversation() : nullptr;
            // Removal goes through the API rather than the call control, and the conversation's
            // right to remove is checked at this moment, not when the menu opened.
            if (conversation != nullptr && conversation->canRemoveCallParticipants()) {
                call->model()->context()->apiWrapper()->deleteParticipant(*call, participant);
            }
            break;
        }
        default:
            break;
        }
    }
    // Clearing the participant ends the selection whichever branch ran, including when the
    // participant was gone.
    if (m_menu != nullptr) {
        m_menu->setParticipant({});
    }
}

void CallParticipantsList::relayout()
{
    const int header = px(HeaderHeight);
    // isVisibleTo ignores whether the list itself is on screen, so the layout also comes out right
    // before the panel is shown. In a list 300 wide at a scale of 1, a visible close button of 42
    // leaves the title 300 - 16 - 42 = 242.
    const int closeWidth = m_close->isVisibleTo(this) ? m_close->width() : 0;
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(px(16), (header - titleHeight) / 2, qMax(0, width() - px(16) - closeWidth),
                         titleHeight);
    m_close->move(width() - closeWidth, 0);
    const base::ConferenceCall* call = conferenceCall();
    // The visibility of all controls is settled before anything below is placed, because the flow
    // skips hidden buttons and the list starts where the controls end.
    const bool muteAll = isWide() && call != nullptr && call->isModerated() && call->isCreatedBySelf();
    m_muteAll->setVisible(muteAll);
    m_invite->setVisible(isWide() && canInviteMembers());
    m_shareInvite->setVisible(isWide() && canInviteGuests());
    m_guestInvite->setVisible(isWide() && canInviteGuests());
    m_search->setVisible(isWide() && call != nullptr);
    // A narrow list is its rows alone.
    m_title->setVisible(isWide());
    int top = isWide() ? header : 0;
    // isHidden reads the widget's own flag, so like isVisibleTo above it does not depend on the
    // list being on screen.
    if (!m_search->isHidden()) {
        // At a scale of 1 the field spans y = 45 to 81, and the buttons start at 42 + 5 + 42 = 89.
        m_search->setGeometry(px(Margin), header + px(3), width() - 2 * px(Margin), header - px(6));
        top = header + px(Margin) / 2 + header;
    }
    // The buttons flow left to right, wrapping where the next one would pass the edge.
    int x = px(Margin);
    int rowHeight = 0;
    for (FlatButton* button : {m_invite, m_shareInvite, m_guestInvite, m_muteAll}) {
        if (button->isHidden()) {
            continue;
        }
        // The rowHeight test keeps the very first button from wrapping, even when it is wider than
        // the list. Example at a scale of 1 and a width of 250, with buttons of 80, 110 and 100:
        // they start at x = 10 and x = 95, and the third would need 210 + 100 + 10 = 320, so it
        // moves to x = 10 on the next row.
        if (rowHeight > 0 && x + button->width() + px(Margin) > width()) {
            top += rowHeight + px(Margin) / 2;
            x = px(Margin);
        }
        button->move(x, top);
        x += button->width() + px(Margin) / 2;
        // Not reset on a wrap, so it holds the tallest button so far across all rows.
        rowHeight = qMax(rowHeight, button->height());
    }
    if (rowHeight > 0) {
        top += rowHeight + px(Margin) / 2;
    }
    // In a very low panel the controls can pass the bottom edge; the height is then held at 0
    // instead of going negative.
    m_view->setGeometry(0, top, width(), qMax(0, height() - top));
    m_view->doItemsLayout();
}

void CallParticipantsList::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    relayout();
}

void CallParticipantsList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The view and its viewport do not fill their own background, so this colour also shows behind
    // the rows.
    painter.fillRect(rect(), guiStyle().color(ColorSlot::CallPanelButton).color());
}

} // namespace cvd::gui
