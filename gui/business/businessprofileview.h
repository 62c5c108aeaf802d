/*
 * Declares the main screen's business profile view in two layers. The outer view answers to the
 * main screen and holds a single pointer, its content; the nested content widget holds the shown
 * person, the requests under way, the child widgets and the results of the layout. The person sits
 * in one of two pointers, one for a user and one for an anonymous user, with a setter of its own
 * for each kind. Peer and business profile notices come straight to the content through its
 * overrides, since it is a context member and a profile subscriber itself.
 */
#pragma once

#include "base/context/contextmember.h"
#include "base/objects/cvbusinessprofilesubscriber.h"
#include "core/asyncop.h"
#include "gui/profile/scrolledprofileview.h"
#include "gui/widgets/cvwidget.h"

#include <QPointer>
#include <QStringListModel>

namespace cvd::base {
class CVUser;
namespace anonymous {
class CVAnonymousUser;
}
} // namespace cvd::base

namespace cvd::gui {

class AvailabilityComboBox;
class BusinessExtendedInfoSection;
class BusinessGallerySection;
class BusinessHoursSection;
class BusinessInfoSection;
class BusinessSocialNetworksSection;
class ContextMenu;
class IconButton;
class Label;
class PeerButtonsSection;
class ProfileTitlebar;
class Rating;
class ScrollArea;

// View 5 of the main screen: the professional profile of a business user or anonymous user, with
// the owner's availability choice, the actions on the practitioner and the business sections.
class BusinessProfileView : public ScrolledProfileView
{
    Q_OBJECT

public:
    // Declared here and defined after the view, because moc does not accept Q_OBJECT in a class
    // written inside the body of another.
    class Content;

    explicit BusinessProfileView(MainScreen* screen);
    ~BusinessProfileView() override;

    // The same id under which installBusinessRegistrations() registers the factory of this view;
    // the two have to agree.
    ViewId viewId() const override { return ViewId::BusinessProfile; }
    void onScreenHidden() override;

    void showUser(base::CVUser* user);
    void showAnonymousUser(base::anonymous::CVAnonymousUser* user);
    // Forgets the shown person.
    void clear();

    Content* content() const { return m_content; }

protected:
    void layoutContent() override;

private:
    Content* m_content;
};

class BusinessProfileView::Content : public CVWidget,
                                     public base::ContextMember,
                                     public base::CVBusinessProfileSubscriber
{
    Q_OBJECT

public:
    Content(QWidget* parent, base::Context* peerContext);
    ~Content() override;

    void setUser(base::CVUser* user);
    void setAnonymousUser(base::anonymous::CVAnonymousUser* user);
    void reload();
    void updateProfile();
    void layoutContent(int width, int height);
    void hideProfileWidgets();
    void showActionsMenu();
    void toggleNotifications();

    base::CVUser* user() const { return m_user; }
    Label* nameLabel() const { return m_nameLabel; }
    Label* specializationsLabel() const { return m_specializationsLabel; }
    AvailabilityComboBox* availabilityBox() const { return m_availabilityBox; }
    Rating* rating() const { return m_rating; }
    IconButton* chatButton() const { return m_chatButton; }
    IconButton* callButton() const { return m_callButton; }
    IconButton* videoButton() const { return m_videoButton; }
    IconButton* shareButton() const { return m_shareButton; }
    PeerButtonsSection* settingsSection() const { return m_settingsSection; }
    PeerButtonsSection* sharedMediaSection() const { return m_sharedMediaSection; }
    BusinessInfoSection* infoSection() const { return m_infoSection; }
    BusinessSocialNetworksSection* socialNetworksSection() const { return m_socialNetworksSection; }
    BusinessHoursSection* hoursSection() const { return m_hoursSection; }
    BusinessExtendedInfoSection* extendedInfoSection() const { return m_extendedInfoSection; }
    BusinessGallerySection* gallerySection() const { return m_gallerySection; }
    // A reference to the member, so it changes with the next layout: copy the rectangle to keep an
    // earlier one.
    const QRect& avatarRect() const { return m_avatarRect; }
    bool isWide() const { return m_wide; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onBusinessProfileLoaded(base::anonymous::CVAnonymousUser* user) override;
    void onBusinessProfileChanged() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isProfilePresent() const;
    void onAvailabilitySelected(const QModelIndex& index);
    void onHoursClicked(qint32 hours);
    void relayoutAtOwnSize();

    // Declared ahead of the sections: members are initialised in the order of declaration, so the
    // indents already have their values when a section is built in the initialiser list with them.
    int m_sectionTitleIndent;
    int m_sectionContentIndent;
    base::CVUser* m_user = nullptr;
    base::anonymous::CVAnonymousUser* m_anonymousUser = nullptr;
    // One operation for each request, so that one can be pending while another ends or is started
    // anew.
    AsyncOp m_businessProfileRequest;
    AsyncOp m_extendedProfileRequest;
    AsyncOp m_availabilityRequest;
    bool m_loadFailed = false;
    bool m_wide = false;
    QRect m_avatarRect;
    QStringListModel m_availabilityKinds;
    // This pointer and the widget pointers after it have no default value: the constructor must
    // set them before an accessor or a notice reads one.
    Label* m_nameLabel;
    Label* m_specializationsLabel;
    AvailabilityComboBox* m_availabilityBox;
    Rating* m_rating;
    IconButton* m_chatButton;
    IconButton* m_callButton;
    IconButton* m_videoButton;
    IconButton* m_shareButton;
    BusinessInfoSection* m_infoSection;
    BusinessSocialNetworksSection* m_socialNetworksSection;
    BusinessHoursSection* m_hoursSection;
    BusinessExtendedInfoSection* m_extendedInfoSection;
    BusinessGallerySection* m_gallerySection;
    PeerButtonsSection* m_settingsSection;
    PeerButtonsSection* m_sharedMediaSection;
    // Becomes null by itself when the menu is deleted, so it can be tested before use.
    QPointer<ContextMenu> m_actionsMenu;
};

} // namespace cvd::gui
