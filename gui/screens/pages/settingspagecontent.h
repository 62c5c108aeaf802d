/*
 * Gathers the controls of a settings form in one widget and hands them out through inline
 * accessors, so that code holding the sheet can reach a control without the sheet wrapping its
 * interface. Changes arrive by two routes: Qt calls the protected event handlers, and the context
 * and account bases call the public on... overrides. The update methods and layoutControls can
 * also be called directly from outside. CVWidget has to stay first among the bases, because Qt's
 * moc expects the QObject side there.
 */
#pragma once

#include "base/context/contextmember.h"
#include "base/manager/accountsubscriber.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

// Only pointers to these types appear below, so declarations are enough. Code that calls a control
// obtained from an accessor has to include that control's own header.
class ButtonsGroup;
class Checkbox;
class FlatButton;
class IconButton;
class Label;
class PageSettings;
class RadioButton;
class SwitchBar;
class TextButton;
class UserInfoSection;

// The sheet of the settings page: it owns every control, lays them out in one or two columns,
// paints the avatar and follows the own user, the context and the account.
class PageSettingsContent : public CVWidget, public base::ContextMember, public base::AccountSubscriber
{
    Q_OBJECT

public:
    static constexpr int AvatarSize = 120;
    static constexpr int WideColumn = 360;

    explicit PageSettingsContent(PageSettings* page);

    void updateUser();
    void resetUser();
    void updateAccountType();
    void updatePasscodeButton();
    // The user is passed in, not looked up, and is const, so the button cannot be used as a path
    // to change it; ownUser() by contrast returns a mutable pointer.
    void updateQrButton(const base::CVUser* user);
    // The room to lay out in comes from the caller and is not taken from a resize event; this
    // class declares no resizeEvent of its own.
    void layoutControls(const QSize& available);

    bool isNarrow() const { return m_narrow; }
    // Null until a rectangle has been assigned, and a null QRect contains no point.
    QRect avatarRect() const { return m_avatarRect; }

    // The accessors from here on are const but return mutable controls: a const sheet does not
    // protect its contents. They pass no ownership, so a returned pointer must not be deleted or
    // kept beyond the life of the sheet.
    TextButton* nameButton() const { return m_name; }
    FlatButton* setPhotoButton() const { return m_setPhoto; }
    FlatButton* editProfileButton() const { return m_editProfile; }
    IconButton* qrButton() const { return m_qr; }
    UserInfoSection* profileSection() const { return m_profile; }
    Label* businessHeader() const { return m_businessHeader; }
    IconButton* businessProfileButton() const { return m_businessProfile; }
    Checkbox* autostart() const { return m_autostart; }
    Checkbox* desktopNotifications() const { return m_desktopNotifications; }
    Checkbox* playSound() const { return m_playSound; }
    Checkbox* geotagging() const { return m_geotagging; }
    TextButton* languageButton() const { return m_language; }
    // The three new-line radio buttons have no accessors of their own; outside code reaches them
    // by id through this one.
    RadioButton* newLineButton(int id) const;
    Checkbox* anonymousForwarding() const { return m_anonymousForwarding; }
    Checkbox* autoPhotoDownload() const { return m_autoPhotos; }
    Checkbox* autoAudioDownload() const { return m_autoAudio; }
    SwitchBar* scaleBar() const { return m_scale; }
    TextButton* communityNotificationsButton() const { return m_communityNotifications; }
    TextButton* lastSeenPrivacyButton() const { return m_lastSeenPrivacy; }
    TextButton* blockedUsersButton() const { return m_blockedUsers; }
    TextButton* leaveCommunityButton() const { return m_leaveCommunity; }
    Label* accountTypeTitle() const { return m_accountTypeTitle; }
    Label* accountType() const { return m_accountType; }
    IconButton* upgradeButton() const { return m_upgrade; }
    TextButton* accountNotificationsButton() const { return m_accountNotifications; }
    TextButton* passcodeButton() const { return m_passcode; }
    TextButton* twoStepButton() const { return m_twoStep; }
    TextButton* changePasswordButton() const { return m_changePassword; }
    TextButton* activeSessionsButton() const { return m_activeSessions; }
    TextButton* logOutButton() const { return m_logOut; }
    TextButton* deleteAccountButton() const { return m_deleteAccount; }
    TextButton* callsSettingsButton() const { return m_callsSettings; }
    TextButton* sendLogButton() const { return m_sendLog; }
    TextButton* aboutButton() const { return m_about; }

    // These are virtual overrides and not slots, so no connect is involved. The override keyword
    // turns a changed base signature into a compile error instead of a handler that silently stops
    // being called.
    void onContextCleared() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onPeerInfoUpdated(quint64 value) override;
    void onAccountUpdated() override;

protected:
    // Without a pressed button, Qt delivers moves only while mouse tracking is on for the widget.
    void mouseMoveEvent(QMouseEvent* event) override;
    // Presses on a child control go to that control first and arrive here only if it ignores them.
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Qt paints a parent before its children, so whatever is drawn here lies beneath the controls.
    void paintEvent(QPaintEvent* event) override;

private:
    base::CVUser* ownUser() const;
    bool profilesEditable() const;
    // The avatar is a painted rectangle and not a child widget, so the mouse handlers have no
    // widget to tell them it was hit.
    bool onAvatar(const QPoint& point) const;
    void relayoutForPage();
    // Neither this nor onUpgradeClicked sits in a slots section, so a string-based connect cannot
    // find them; connect by member pointer or lambda from inside the class.
    void onScaleSelected(int id);
    void onUpgradeClicked();
    QString displayName() const;

    PageSettings* m_page;
    // Starts as false, so isNarrow() reports the wide form until a layout has set it.
    bool m_narrow = false;
    QRect m_avatarRect;
    // The control pointers have no initialisers, so the constructor must assign each before
    // anything reads it. The class declares no destructor either: the controls are freed through
    // Qt's parent and child ownership.
    TextButton* m_name;
    FlatButton* m_setPhoto;
    FlatButton* m_editProfile;
    IconButton* m_qr;
    UserInfoSection* m_profile;
    Label* m_businessHeader;
    IconButton* m_businessProfile;
    Label* m_settingsHeader;
    Checkbox* m_autostart;
    Checkbox* m_desktopNotifications;
    Checkbox* m_playSound;
    Checkbox* m_geotagging;
    Label* m_languageTitle;
    TextButton* m_language;
    Label* m_chatHeader;
    RadioButton* m_ctrlEnter;
    RadioButton* m_shiftEnter;
    RadioButton* m_altEnter;
    ButtonsGroup* m_newLineGroup;
    Checkbox* m_anonymousForwarding;
    Checkbox* m_autoPhotos;
    Checkbox* m_autoAudio;
    Label* m_scaleHeader;
    SwitchBar* m_scale;
    Label* m_communityHeader;
    TextButton* m_communityNotifications;
    TextButton* m_lastSeenPrivacy;
    TextButton* m_blockedUsers;
    TextButton* m_leaveCommunity;
    Label* m_accountHeader;
    Label* m_accountTypeTitle;
    Label* m_accountType;
    IconButton* m_upgrade;
    TextButton* m_accountNotifications;
    TextButton* m_passcode;
    TextButton* m_twoStep;
    TextButton* m_changePassword;
    TextButton* m_activeSessions;
    TextButton* m_logOut;
    TextButton* m_deleteAccount;
    TextButton* m_callsSettings;
    TextButton* m_sendLog;
    TextButton* m_about;
};

} // namespace cvd::gui
