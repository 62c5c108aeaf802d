/*
 * Shows the professional profile of one person, either a known user or an anonymous one, in a
 * scrolled page. The outer view passes the person to its content widget, which asks the server for
 * the parts of the profile and fills its child widgets from the person's own object when replies
 * or update notices come. One method does that filling: it decides what is visible and then runs
 * the layout, which skips hidden widgets, so visibility has to be settled first. The widgets are
 * built once and reused for each person, and click handlers read the current person when they run.
 * Hiding the screen empties the page.
 */
#include "gui/business/businessprofileview.h"

#include "base/api/apiwrapper.h"
#include "base/api/navigationstate.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/sharecontactcallback.h"
#include "base/history/history.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvuser.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "gui/business/availabilitycombobox.h"
#include "gui/business/businessextendedinfosection.h"
#include "gui/business/businessgallerysection.h"
#include "gui/business/businesshourssection.h"
#include "gui/business/businessinfosection.h"
#include "gui/business/businessprofilephotoseditdialog.h"
#include "gui/business/businesssocialnetworkssection.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/profile/profiletitlebar.h"
#include "gui/profile/sharedmediakinds.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/rating.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Margin = 25;
constexpr int AvatarSize = 150;
constexpr int WideThreshold = 400;
constexpr int ButtonGap = 30;

IconButton* actionButton(QWidget* parent, IconSlot slot, const QString& label)
{
    auto* button = new IconButton(parent, guiStyle().iconOrEmpty(slot), px(30), StyleColor(Qt::transparent),
                                  0x12, guiStyle().color(ColorSlot::Accent));
    button->setLabel(label, guiStyle().color(ColorSlot::DialogText),
                     StyleFont(px(12), 0, QStringLiteral("Open Sans Semibold")), px(4));
    button->setAccessibleName(label);
    // Sized last, because the row layout reads each button's width and height as they stand and
    // does not size the buttons itself.
    button->adjustSize();
    return button;
}

} // namespace

BusinessProfileView::BusinessProfileView(MainScreen* screen)
    : ScrolledProfileView(screen)
    , m_content(new Content(scrollArea(), context()))
{
    setAccessibleName(tr("Professional Profile"));
    scrollArea()->setWidget(m_content);
    connect(titlebar(), &ProfileTitlebar::actionsClicked, m_content, &Content::showActionsMenu);
}

BusinessProfileView::~BusinessProfileView()
{
    // Its last signals would reach a view half destroyed.
    m_content->blockSignals(true);
}

void BusinessProfileView::showUser(base::CVUser* user)
{
    m_content->setUser(user);
    // Setting the person has already laid the page out at the content's old size. This second pass
    // uses the viewport's size, which may have changed since the page was last shown.
    layoutContent();
    titlebar()->setTitle(tr("Professional Profile"));
}

void BusinessProfileView::showAnonymousUser(base::anonymous::CVAnonymousUser* user)
{
    m_content->setAnonymousUser(user);
    layoutContent();
    titlebar()->setTitle(tr("Professional Profile"));
}

void BusinessProfileView::clear()
{
    // A null user also drops an anonymous person, so this one call empties the page in both cases.
    m_content->setUser(nullptr);
}

void BusinessProfileView::onScreenHidden()
{
    clear();
}

void BusinessProfileView::layoutContent()
{
    m_content->layoutContent(scrollArea()->viewport()->width(), scrollArea()->viewport()->height());
}

BusinessProfileView::Content::Content(QWidget* parent, base::Context* peerContext)
    : CVWidget(parent)
    , base::ContextMember(peerContext)
    , m_sectionTitleIndent(px(Margin))
    , m_sectionContentIndent(px(Margin))
    , m_availabilityKinds({availabilityKindText(0), availabilityKindText(1), availabilityKindText(2),
                           availabilityKindText(3)})
    , m_nameLabel(
          new Label(this, QString(), StyleFont(px(22), 0, 0), Qt::AlignLeft, Label::NoMaxWidth, tr("Name")))
    , m_specializationsLabel(new Label(this, QString(), StyleFont(px(14), 0, 0), Qt::AlignLeft,
                                       Label::NoMaxWidth, tr("Specialization")))
    , m_availabilityBox(new AvailabilityComboBox(this))
    , m_rating(new Rating(this, 5, &guiStyle().iconOrEmpty(IconSlot::Star),
                          guiStyle().color(ColorSlot::RatingStar), StyleColor(Qt::white),
                          StyleFont(px(13), 0, 0), px(4), 0, Rating::ShowCount | Rating::ShowValue))
    , m_chatButton(actionButton(this, IconSlot::BusinessChat, tr("Chat")))
    , m_callButton(actionButton(this, IconSlot::BusinessAudioCall, tr("Call")))
    , m_videoButton(actionButton(this, IconSlot::BusinessVideoCall, tr("Video")))
    , m_shareButton(actionButton(this, IconSlot::BusinessShare, tr("Share")))
    , m_infoSection(new BusinessInfoSection(QString(), m_sectionTitleIndent, m_sectionContentIndent, this))
    , m_socialNetworksSection(new BusinessSocialNetworksSection(tr("Social Networks"), m_sectionTitleIndent,
                                                                m_sectionContentIndent, this))
    , m_hoursSection(new BusinessHoursSection(tr("Availability hours:"), m_sectionTitleIndent,
                                              m_sectionContentIndent, this))
    , m_extendedInfoSection(
          new BusinessExtendedInfoSection(QString(), m_sectionTitleIndent, m_sectionContentIndent, this))
    , m_gallerySection(
          new BusinessGallerySection(tr("Gallery"), m_sectionTitleIndent, m_sectionContentIndent, this))
    , m_settingsSection(
          new PeerButtonsSection(tr("SETTINGS"), m_sectionTitleIndent, m_sectionContentIndent, this))
    , m_sharedMediaSection(
          new PeerButtonsSection(tr("Shared media"), m_sectionTitleIndent, m_sectionContentIndent, this))
{
    m_specializationsLabel->setColors(guiStyle().color(ColorSlot::DarkGreyText),
                                      guiStyle().color(ColorSlot::DarkGreyText));
    // Row n of this model stands for availability kind n, because a selected row number is turned
    // straight into a status. Reordering the four texts would send the wrong status.
    m_availabilityBox->setModel(&m_availabilityKinds);
    for (BaseSection* section :
         std::initializer_list<BaseSection*>{m_infoSection, m_socialNetworksSection, m_hoursSection,
                                             m_extendedInfoSection, m_gallerySection}) {
        section->setDividerHeight(px(6));
    }
    // The gallery requests take no callback, so this signal is what makes the section appear or
    // vanish when photos arrive or go.
    connect(m_gallerySection, &BusinessGallerySection::contentChanged, this, &Content::updateProfile);
    m_settingsSection->setFlags(BaseSection::Divider);
    if (!base::isTempAccountActive()) {
        // The checkbox reads its state at server time, the same clock its toggle uses, so both
        // agree on whether a timed setting has run out.
        m_settingsSection->addCheckbox(
            tr("Notifications"), [this] { toggleNotifications(); },
            [](const base::CVPeerData* peer) {
                return peer != nullptr && !peer->isReadOnly() && !peer->isBookmarks();
            },
            [](const base::CVPeerData* peer) {
                return peer != nullptr && peer->notifySettings().isEnabledAt(Clock::instance().serverNow());
            });
    }
    m_sharedMediaSection->setFlags(BaseSection::Divider | BaseSection::ShowTitle);
    m_sharedMediaSection->setTitleStyle(guiStyle().color(ColorSlot::DarkGreyText), StyleFont(px(12), 0, 0));
    for (const SharedMediaKind& entry : SharedMediaKinds) {
        if (entry.needsFeature && !config::hasFeature(config::Feature::MeetingDocuments)) {
            continue;
        }
        // Copied so that the click handler keeps the value itself and not a reference to the
        // loop's entry.
        const base::SharedMediaType kind = entry.kind;
        m_sharedMediaSection->addButton(
            QCoreApplication::translate("SharedMediaKinds", entry.text),
            [this, kind] {
                if (m_user != nullptr) {
                    UiFacade::instance()->showMediaOverview(kind, m_user);
                }
            },
            [](const base::CVPeerData* peer) {
                const base::Context* own = peer != nullptr ? peer->context() : nullptr;
                return peer->history() != nullptr && own != nullptr && !own->isTemporary();
            },
            guiStyle().color(ColorSlot::Accent));
    }
    connect(m_availabilityBox, &ComboBox::selectionChanged, this, &Content::onAvailabilitySelected);
    connect(m_availabilityBox, &AvailabilityComboBox::hoursClicked, this, &Content::onHoursClicked);
    connect(m_chatButton, &AbstractButton::clicked, this, [this] {
        if (base::CVAppManager* manager = base::CVAppManager::instance();
            manager != nullptr && context() != nullptr) {
            manager->activateContext(context()->organizationId(),
                                     m_user != nullptr ? m_user->peerId() : base::PeerId(), true);
        }
    });
    // Shared by the audio and video buttons, each of which holds its own copy. Whether the person
    // can be called is checked again at the click, since that may have changed after the button
    // was last shown.
    const auto call = [this](CallTypes type) {
        calls::CallControl* control = calls::CallControl::instance();
        if (m_user != nullptr && m_user->canCall() && control != nullptr) {
            control->startCallP2P(m_user, type);
        }
    };
    connect(m_callButton, &AbstractButton::clicked, this, [call] { call(CallTypes::Audio); });
    connect(m_videoButton, &AbstractButton::clicked, this, [call] { call(CallTypes::Video); });
    connect(m_shareButton, &AbstractButton::clicked, this, [this] {
        if (m_user != nullptr && context() != nullptr) {
            context()->setPeerClickCallback(
                std::make_unique<base::ShareContactCallback>(m_user->peerId(), context()));
        }
    });
    connect(m_extendedInfoSection, &BusinessExtendedInfoSection::itemSelected, this,
            &Content::relayoutAtOwnSize);
    // Nothing is known about a person yet, so the page starts with only the name label left
    // unhidden.
    hideProfileWidgets();
}

// Pending requests are cancelled so their callbacks don't outlive the page. The menu was created
// without a parent, so Qt's parent ownership would not delete it along with the page.
BusinessProfileView::Content::~Content()
{
    m_businessProfileRequest.cancel();
    m_extendedProfileRequest.cancel();
    m_availabilityRequest.cancel();
    if (m_actionsMenu) {
        m_actionsMenu->deleteLater();
    }
}

// Makes this user the only person shown: the anonymous pointer is cleared, and the owner, from
// which the profile and gallery are read, is switched before anything is loaded. Passing the same
// user again loads the profile anew. Null empties the page and returns before any request is made.
void BusinessProfileView::Content::setUser(base::CVUser* user)
{
    m_user = user;
    m_anonymousUser = nullptr;
    m_infoSection->setUser(user);
    setOwner(user);
    if (user == nullptr) {
        // Nothing that was asked for the person before reaches the emptied view.
        m_businessProfileRequest.cancel();
        m_extendedProfileRequest.cancel();
        m_availabilityRequest.cancel();
        m_gallerySection->setGallery(nullptr);
        m_nameLabel->setText(QString());
        hideProfileWidgets();
        return;
    }
    reload();
}

// The counterpart for an anonymous person, with the user pointer cleared instead. Code that needs
// a real user, such as calls, sharing and notifications, tests that pointer and so does nothing
// here.
void BusinessProfileView::Content::setAnonymousUser(base::anonymous::CVAnonymousUser* user)
{
    m_user = nullptr;
    m_anonymousUser = user;
    m_infoSection->setUser(nullptr);
    setOwner(user);
    if (user == nullptr) {
        m_gallerySection->setGallery(nullptr);
        hideProfileWidgets();
        return;
    }
    reload();
}

bool BusinessProfileView::Content::isProfilePresent() const
{
    return owner() != nullptr && owner()->hasExtendedProfile();
}

// Starts the requests for the current person and shows what is already known meanwhile. The
// failure mark is cleared first, otherwise an error from the person before would be shown for this
// one.
void BusinessProfileView::Content::reload()
{
    m_loadFailed = false;
    base::Context* own = context();
    base::ApiWrapper* api = own != nullptr ? own->apiWrapper() : nullptr;
    // Replies may arrive after the page is gone, so the callbacks hold a guarded pointer and test
    // it before touching a member.
    QPointer<Content> self(this);
    if (api != nullptr && m_user != nullptr) {
        if (!m_user->isBlocked() && !m_user->isEmpty() && !m_user->isDeactivated()) {
            base::CVUser* user = m_user;
            api->getFullUser(user);
            // The result flag is ignored. Whatever the outcome, the page is filled again from what
            // the person's object now holds, and only the extended profile request below can mark
            // the load as failed.
            m_businessProfileRequest = api->getBusinessProfile(user, [self](bool) {
                if (self) {
                    self->updateProfile();
                }
            });
            m_extendedProfileRequest = api->getExtendedUserProfile(user, [self, user](bool ok) {
                if (!self) {
                    return;
                }
                self->m_loadFailed = !ok;
                if (ok && self->context() != nullptr) {
                    // Availability is asked for only once the extended profile has come. The box
                    // becomes active just for the signed-in user's own profile; for others it
                    // stays a display of their status.
                    self->m_availabilityRequest =
                        self->context()->apiWrapper()->getAvailabilityStatus(user, [self, user](bool found) {
                            if (self && found) {
                                self->m_availabilityBox->setActive(user->isSelf());
                            }
                        });
                }
                self->updateProfile();
            });
            api->getBusinessGallery(user);
        }
        // Sent for blocked, empty and deactivated users too, although no profile is requested for
        // them.
        base::NavigationState state;
        state.kind = base::NavigationState::UserInfo;
        state.peer = m_user;
        api->updateNavigationState(state);
    } else if (api != nullptr && m_anonymousUser != nullptr) {
        // An anonymous person gets the same two profile requests and the gallery, but no
        // availability request and no navigation state.
        m_businessProfileRequest = api->getBusinessProfileOfAnonUser(m_anonymousUser, [self](bool) {
            if (self) {
                self->updateProfile();
            }
        });
        m_extendedProfileRequest = api->getExtendedUserProfileOfAnonUser(m_anonymousUser, [self](bool ok) {
            if (self) {
                self->m_loadFailed = !ok;
                self->updateProfile();
            }
        });
        api->getBusinessGalleryOfAnonUser(m_anonymousUser);
    }
    if (owner() != nullptr) {
        m_gallerySection->setGallery(owner()->gallery().data());
    }
    // Fills the page from a profile that may already be at hand, then hides all but the name
    // again. The details therefore appear with the next update, normally when a reply arrives, and
    // not straight away with old data.
    updateProfile();
    layoutContent(width(), height());
    hideProfileWidgets();
}

// Brings every widget in line with the owner's current profile, and is called after each reply and
// each change. Without a profile, or after a failed load, only the name label stays, holding a
// status text. A failed load wins even when an older profile is still stored.
void BusinessProfileView::Content::updateProfile()
{
    if (isProfilePresent() && !m_loadFailed) {
        const QSharedPointer<base::CVBusinessExtendedProfile> profile = owner()->extendedProfile();
        m_nameLabel->setText(profile->name());
        m_specializationsLabel->setText(profile->specializations().join(QStringLiteral(", ")));
        m_specializationsLabel->show();
        m_rating->setValue(profile->averageRating());
        m_rating->setCount(profile->totalRatings());
        m_rating->show();
        m_availabilityBox->show();
        m_availabilityBox->setAvailability(profile->availabilityStatus());
        // Resized after the status is set, because the box's size hint depends on the text it
        // shows.
        m_availabilityBox->resize(m_availabilityBox->sizeHint());
        m_infoSection->setProfileOwner(owner(), false);
        m_socialNetworksSection->setLinks(profile->socialLinks());
        m_hoursSection->setSchedule(profile->workingHours());
        m_extendedInfoSection->setProfile(profile);
        // Each section was given its data above, so its emptiness can be asked now. The gallery
        // gets its data separately, when the person is loaded.
        for (BaseSection* section :
             std::initializer_list<BaseSection*>{m_infoSection, m_socialNetworksSection, m_hoursSection,
                                                 m_extendedInfoSection, m_gallerySection}) {
            section->setVisible(!section->isEmpty());
        }
        // The buttons depend on who is shown. An anonymous person gets none of them, and the
        // user's own profile has no chat button. Calling and sharing follow what the user object
        // permits.
        const bool self = m_user != nullptr && m_user->isSelf();
        m_chatButton->setVisible(m_user != nullptr && !self);
        m_callButton->setVisible(m_user != nullptr && m_user->canCall());
        m_videoButton->setVisible(m_user != nullptr && m_user->canCall());
        m_shareButton->setVisible(m_user != nullptr && m_user->canShareContact());
        if (m_user == nullptr || self) {
            m_sharedMediaSection->hide();
            m_settingsSection->hide();
        } else {
            for (PeerButtonsSection* section : {m_sharedMediaSection, m_settingsSection}) {
                // The peer goes in before the emptiness test, since the rows' own conditions take
                // the peer as their argument.
                section->setPeer(m_user);
                section->setVisible(!section->isEmpty());
            }
        }
    } else {
        m_nameLabel->setText(m_loadFailed ? tr("Failed to get profile") : tr("Loading..."));
        hideProfileWidgets();
    }
    const QWidget* parent = parentWidget();
    // The parent's height serves as the minimum, not the page's own, so the page can become
    // shorter again when there is less to show. Without a parent the page shrinks to nothing.
    layoutContent(parent != nullptr ? parent->width() : 0, parent != nullptr ? parent->height() : 0);
    update();
}

void BusinessProfileView::Content::hideProfileWidgets()
{
    m_specializationsLabel->hide();
    m_availabilityBox->hide();
    // Reset along with hiding, so that a box made active for the user's own profile does not stay
    // active for the next person.
    m_availabilityBox->setActive(false);
    m_rating->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_chatButton, m_callButton, m_videoButton, m_shareButton, m_infoSection, m_socialNetworksSection,
             m_hoursSection, m_extendedInfoSection, m_gallerySection, m_sharedMediaSection,
             m_settingsSection}) {
        widget->hide();
    }
}

void BusinessProfileView::Content::relayoutAtOwnSize()
{
    // The page's current height is the minimum here, so a section that grows makes the page
    // longer, while one that shrinks leaves its height as it was.
    layoutContent(width(), height());
}

// Places everything for width w, with h as the least height. From the threshold up, the texts
// stand to the right of the avatar; below it, everything is centred under the avatar. Sections
// then follow in one column, and the page ends up as tall as its content needs. A zero size is
// taken over without placing anything.
void BusinessProfileView::Content::layoutContent(int w, int h)
{
    if (w == 0 || h == 0) {
        resize(w, h);
        return;
    }
    const int a = px(AvatarSize);
    const int m = px(Margin);
    m_wide = w >= px(WideThreshold);
    // Wide, the width loses three margins and the avatar: at scale 1, w = 600 gives 600 - 75 - 150
    // = 375. The text starts at 25 + 150 + 25 = 200 and can reach 575, one margin short of the
    // edge. Narrow, w = 360 gives 360 - 50 = 310.
    const int textWidth = m_wide ? w - 3 * m - a : w - 2 * m;
    m_nameLabel->setMaxWidth(textWidth);
    m_specializationsLabel->setMaxWidth(textWidth);
    // The labels are sized only after their maximum width is set, and before any position below is
    // worked out from their geometry.
    m_nameLabel->adjustSize();
    m_specializationsLabel->adjustSize();
    m_availabilityBox->resize(m_availabilityBox->sizeHint());
    m_rating->adjustSize();
    const bool withRating = isProfilePresent();
    m_avatarRect = QRect(m_wide ? m : (w - a) / 2, m / 4, a, a);
    int y = 0;
    if (m_wide) {
        // QRect's right() and bottom() give the last pixel inside, so 1 is added here and below to
        // get the first free one.
        const int r = m_avatarRect.right() + 1 + m;
        m_nameLabel->move(r, m_avatarRect.top() + px(4));
        m_specializationsLabel->move(r, m_nameLabel->geometry().bottom() + 1 + px(2));
        m_availabilityBox->move(r - px(5), m_specializationsLabel->geometry().bottom() + 1 + px(8));
        m_rating->move(r, m_availabilityBox->geometry().bottom() + 1 + px(16));
        y = m / 4 + a + m;
    } else {
        const auto centre = [w](QWidget* widget, int top) { widget->move((w - widget->width()) / 2, top); };
        centre(m_nameLabel, m_avatarRect.bottom() + 1 + m);
        centre(m_specializationsLabel, m_nameLabel->geometry().bottom() + 1 + px(2));
        centre(m_availabilityBox, m_specializationsLabel->geometry().bottom() + 1 + px(8));
        centre(m_rating, m_availabilityBox->geometry().bottom() + 1 + px(16));
        // This sum is kept apart from the positions above and has to be changed with them. At
        // scale 1 with a rating, the buttons start at 223 plus the four widget heights, while y
        // comes to 251 plus the same heights, which leaves 28 between the two.
        y = m / 4 + a + m + m_nameLabel->height() + m + m_specializationsLabel->height() + px(8) +
            m_availabilityBox->height() + px(12);
        if (withRating) {
            y += m_rating->height() + m;
        }
    }
    const int top =
        (withRating ? m_rating->geometry().bottom() : m_availabilityBox->geometry().bottom()) + 1 + px(16);
    const int gap = px(ButtonGap);
    const QList<IconButton*> buttons{m_chatButton, m_callButton, m_videoButton, m_shareButton};
    int rowHeight = 0;
    int span = 0;
    for (IconButton* button : buttons) {
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // every button while the page is not on screen, and the row would then measure as empty.
        if (!button->isHidden()) {
            rowHeight = qMax(rowHeight, button->height());
            span += button->width() + gap;
        }
    }
    // The span counts a gap after each button, one too many, and adding a gap makes up for it. Two
    // buttons 40 wide give 140; at w = 360 the row starts at (360 + 30 - 140) / 2 = 125 and ends
    // at 235, again 125 from the edge.
    int x = m_wide ? m_avatarRect.right() + 1 + gap : (w + gap - span) / 2;
    for (IconButton* button : buttons) {
        button->move(x, top);
        x = button->geometry().right() + 1 + gap;
    }
    y += rowHeight + px(8);
    for (BaseSection* section : std::initializer_list<BaseSection*>{
             m_infoSection, m_socialNetworksSection, m_hoursSection, m_extendedInfoSection, m_gallerySection,
             m_sharedMediaSection, m_settingsSection}) {
        if (section->isHidden() || section->isEmpty()) {
            continue;
        }
        // The section works out its height for this width first, and the next section's position
        // is then taken from that height.
        section->layoutForWidth(w);
        section->move(0, y);
        y += section->height() + px(8);
    }
    // The page is at least h tall, so it fills the viewport when the content is short, and it
    // scrolls only when the content and its bottom margin need more.
    resize(w, qMax(h, y + m));
}

// Draws only the avatar, into the rectangle set by the last layout, as the rest are child widgets.
// With no person there is nothing to draw.
void BusinessProfileView::Content::paintEvent(QPaintEvent*)
{
    if (m_user == nullptr && m_anonymousUser == nullptr) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StyleFont initials(px(35), 0, QStringLiteral("Open Sans Semibold"));
    if (m_user != nullptr) {
        paintPeerAvatar(painter, *m_user, m_avatarRect, initials, 0, int(AvatarShape::Circle));
    } else {
        paintAvatar(painter, *m_anonymousUser, m_avatarRect, initials, 0, int(AvatarShape::Circle));
    }
}

void BusinessProfileView::Content::onAvailabilitySelected(const QModelIndex& index)
{
    m_availabilityBox->resize(m_availabilityBox->sizeHint());
    // This kind needs an end time, so nothing is sent yet. The popup opens again for the hours to
    // be picked, and the handler for those hours sends the complete status.
    if (index.row() == base::AvailabilityStatus::AvailableUntil) {
        m_availabilityBox->setText(QStringLiteral("Available till ..."));
        m_availabilityBox->resize(m_availabilityBox->sizeHint());
        m_availabilityBox->showPopup();
        return;
    }
    if (context() != nullptr && index.isValid()) {
        context()->apiWrapper()->setAvailabilityStatus(base::AvailabilityStatus(index.row()));
    }
}

// Finishes the choice begun in the handler above. The end is an absolute UTC time: 2 hours add
// 7200 seconds, so a click at 10:00 UTC gives 12:00. Widening to 64 bits comes before the
// multiplication, so a large count cannot overflow. The box shows the new status at once, without
// waiting for the server.
void BusinessProfileView::Content::onHoursClicked(qint32 hours)
{
    base::AvailabilityStatus status(base::AvailabilityStatus::AvailableUntil);
    status.setExpiresAt(QDateTime::currentDateTimeUtc().addSecs(qint64(hours) * 3600));
    m_availabilityBox->setAvailability(status);
    m_availabilityBox->resize(m_availabilityBox->sizeHint());
    m_availabilityBox->hidePopup(false);
    if (context() != nullptr) {
        context()->apiWrapper()->setAvailabilityStatus(status);
    }
}

// Sends the settings flipped as of server time. Nothing on the page is changed here.
void BusinessProfileView::Content::toggleNotifications()
{
    if (m_user != nullptr && context() != nullptr) {
        context()->apiWrapper()->updateUserNotifySettings(
            m_user, m_user->notifySettings().toggled(Clock::instance().serverNow()));
    }
}

void BusinessProfileView::Content::showActionsMenu()
{
    // The menu holds only editing of the user's own photos, so for anyone else the click does
    // nothing.
    if (m_user == nullptr || !m_user->isSelf()) {
        return;
    }
    auto* menu =
        new ContextMenu(px(220), StyleColor(Qt::white), StyleColor(Qt::black), StyleFont(px(14), 0, 0), true);
    // The queued connection opens the dialog from the event loop, once the menu has finished
    // handling the click, and not from inside the menu's own signal.
    connect(
        menu->addAction(tr("Edit Photos")), &QAction::toggled, this,
        [] {
            UiFacade::instance()->showDialog(new BusinessProfilePhotosEditDialog(), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        },
        Qt::QueuedConnection);
    m_actionsMenu = menu;
    ContextMenu::popup(menu, QCursor::pos());
}

// Notices about other peers are dropped. For the shown user the whole page is filled again,
// whichever flags came with the notice.
void BusinessProfileView::Content::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    if (m_user != nullptr && peer == m_user) {
        updateProfile();
    }
}

void BusinessProfileView::Content::onBusinessProfileLoaded(base::anonymous::CVAnonymousUser* user)
{
    if (m_anonymousUser != nullptr && user == m_anonymousUser) {
        updateProfile();
    }
}

void BusinessProfileView::Content::onBusinessProfileChanged()
{
    updateProfile();
}

} // namespace cvd::gui
