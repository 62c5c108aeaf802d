/*
 * Builds the whole settings sheet once, then changes its texts, visibility and geometry as the
 * user, the account or the passcode changes. Preferences are read while the controls are built and
 * written back by their signal handlers; account actions go to UiFacade. updateUser() is the full
 * refresh, resetUser() the state without a user, onPeerUpdated() a partial refresh.
 * layoutControls() skips hidden rows, so visibility has to be set before it runs. It also sets the
 * avatar rectangle that painting and mouse handling rely on.
 */
#include "gui/screens/pages/settingspagecontent.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/photochoosers.h"
#include "base/manager/accountmanager.h"
#include "base/manager/appexitreasons.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "core/entitypatterns.h"
#include "core/globalconfig.h"
#include "gui/business/accountupgradedialog.h"
#include "gui/dialogs/profile/scanpeerlinkqrdialog.h"
#include "gui/profile/userinfosection.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/switchbar.h"
#include "gui/widgets/textbutton.h"
#include "platform/registry.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int AvatarMenuWidth = 160;
// The name, photo, alias, phone and status bits of a peer change.
constexpr quint32 UserChangeFlags = 0x6b;

// Made anew on each call, so the size follows what px() gives at that moment.
StyleFont rowFont()
{
    return StyleFont(px(14), 0, 0);
}

StyleFont statusFont()
{
    return StyleFont(px(13), 0, 0);
}

Label* sectionHeader(QWidget* parent, const QString& text)
{
    auto* label = new Label(parent, text.toUpper(), StyleFont(px(13), 0, 1));
    label->setColors(guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::SecondaryText));
    label->adjustSize();
    return label;
}

// The state is set before the constructor connects toggled, so showing a stored preference does
// not write it back.
Checkbox* checkbox(QWidget* parent, const QString& text, bool checked)
{
    auto* box = new Checkbox(parent, text, rowFont(), px(18));
    box->setChecked(checked);
    box->adjustSize();
    return box;
}

// The default color is looked up on each call that leaves it out; the logout and deletion rows
// pass the error color instead.
TextButton* actionRow(QWidget* parent, const QString& text,
                      const QColor& color = guiStyle().color(ColorSlot::Accent).color())
{
    auto* button = new TextButton(parent, text, TextButton::Link, StyleColor(color),
                                  guiStyle().color(ColorSlot::LightGreyText), rowFont());
    button->setCursor(Qt::PointingHandCursor);
    button->adjustSize();
    return button;
}

// Null without an account manager; callers treat that as having no account.
base::Account* currentAccount()
{
    base::AccountManager* accounts = base::AccountManager::instance();
    return accounts != nullptr ? accounts->account() : nullptr;
}

bool isPersistentAccount()
{
    const base::Account* account = currentAccount();
    return account != nullptr && account->isPersistent();
}

// The setting holds a QLocale::Language number, and Qt returns the language's English name for it.
QString languageName()
{
    return QLocale::languageToString(QLocale::Language(config::appSettings().language()));
}

// Sizes the widget before moving it, because the layout reads its geometry right afterwards to
// find the next free position.
void placeAt(QWidget* widget, int x, int y)
{
    widget->adjustSize();
    widget->move(x, y);
}

} // namespace

PageSettingsContent::PageSettingsContent(PageSettings* page)
    : CVWidget(page)
    , ContextMember(page->context())
    , AccountSubscriber(currentAccount())
    , m_page(page)
{
    const config::AppSettings& settings = config::appSettings();
    m_name = new TextButton(this, tr("Unknown"), TextButton::Link, StyleColor(Qt::black),
                            StyleColor(Qt::black), StyleFont(px(20), 0, 1));
    // Stays inactive until updateUser() finds a user whose profile can be edited.
    m_name->setActive(false);
    m_setPhoto =
        new FlatButton(this, tr("Set Photo"), guiStyle().color(ColorSlot::Accent), px(16), px(6), rowFont());
    m_editProfile = new FlatButton(this, tr("Edit Profile"), guiStyle().color(ColorSlot::Accent), px(16),
                                   px(6), rowFont());
    m_editProfile->setActive(false);
    m_qr = new IconButton(this, guiStyle().iconOrEmpty(IconSlot::QrCode), px(32), StyleColor(Qt::transparent),
                          0, guiStyle().color(ColorSlot::Accent));
    m_qr->setAccessibleName(tr("QR code"));
    m_qr->hide();
    m_qr->setActive(false);
    m_profile = new UserInfoSection(tr("PROFILE"), 0, this);
    // Its title only: the page's sections are told apart by their headers, without a divider.
    m_profile->setFlags(BaseSection::ShowTitle);
    m_businessHeader = sectionHeader(this, tr("BUSINESS PROFILE"));
    m_businessProfile = new IconButton(this, *guiStyle().icon(IconSlot::BusinessProfile), 0,
                                       StyleColor(Qt::transparent), 0, StyleColor(Qt::transparent));
    m_businessProfile->setLabel(tr("Business Profile"), guiStyle().color(ColorSlot::LightGreyText), rowFont(),
                                px(8));
    m_businessProfile->setCursor(Qt::PointingHandCursor);
    m_settingsHeader = sectionHeader(this, tr("SETTINGS"));
    // This state is kept by the platform, not in the application settings: it is read from there
    // and the toggle writes it there.
    m_autostart = checkbox(this, tr("Autostart"), platform::isAutorunEnabled());
    m_desktopNotifications = checkbox(this, tr("Desktop notifications"), settings.desktopNotifications());
    m_playSound = checkbox(this, tr("Play sound"), settings.playSound());
    m_geotagging = checkbox(this, tr("Geotagging"), settings.geotagging());
    m_languageTitle = new Label(this, tr("Language:"), rowFont());
    m_languageTitle->adjustSize();
    m_language = actionRow(this, languageName());
    // Nothing to choose from while no translation is there.
    m_language->setActive(offeredLanguages().size() > 1);
    m_chatHeader = sectionHeader(this, tr("CHAT"));
    // The ids are the stored key values and differ from the order on screen: Ctrl is 0, Shift is 2
    // and Alt is 1. Rows may be moved, but changing an id changes the meaning of saved settings.
    m_ctrlEnter = new RadioButton(this, 0, tr("New line by Ctrl+Enter"), rowFont());
    m_shiftEnter = new RadioButton(this, 2, tr("New line by Shift+Enter"), rowFont());
    m_altEnter = new RadioButton(this, 1, tr("New line by Alt+Enter"), rowFont());
    m_newLineGroup = new ButtonsGroup(this);
    for (RadioButton* radio : {m_ctrlEnter, m_shiftEnter, m_altEnter}) {
        radio->adjustSize();
        m_newLineGroup->addButton(radio);
    }
    m_anonymousForwarding = checkbox(this, tr("Anonymous forwarding"), settings.anonymousForwarding());
    m_autoPhotos = checkbox(this, tr("Automatic photo download"), settings.autoPhotoDownload());
    m_autoAudio = checkbox(this, tr("Automatic audio download"), settings.autoAudioDownload());
    m_scaleHeader = sectionHeader(this, tr("SCALE"));
    m_scale = new SwitchBar(this, QSize(px(70), px(30)), px(3), rowFont(),
                            guiStyle().color(ColorSlot::Accent), true);
    // The item ids are the values stored as the scale setting, from 0 for automatic to 4 for 200%.
    m_scale->addItem(0, tr("Auto"));
    m_scale->addItem(1, tr("100%"));
    m_scale->addItem(2, tr("125%"));
    m_scale->addItem(3, tr("150%"));
    m_scale->addItem(4, tr("200%"));
    m_scale->relayout();
    m_scale->setAccessibleName(tr("Scale"));
    // Selected before itemSelected is connected, so building the sheet does not raise the restart
    // question.
    m_scale->selectItem(settings.scale(), true);
    m_communityHeader = sectionHeader(this, tr("COMMUNITY"));
    m_communityNotifications = actionRow(this, tr("Notifications"));
    m_communityNotifications->setAccessibleName(tr("Community Notifications"));
    m_lastSeenPrivacy = actionRow(this, tr("Last Seen Privacy"));
    m_blockedUsers = actionRow(this, tr("Blocked Users"));
    m_leaveCommunity = actionRow(this, tr("Leave Community"));
    m_accountHeader = sectionHeader(this, tr("ACCOUNT"));
    // A caption, not a control: nothing happens on its click.
    m_accountTypeTitle = new Label(this, tr("Account Type: "), rowFont());
    m_accountTypeTitle->adjustSize();
    m_accountType = new Label(this, tr("Basic"), rowFont());
    m_accountType->adjustSize();
    // Read as a caption and its value, not as one run of text.
    m_accountTypeTitle->setBuddy(m_accountType);
    m_upgrade = new IconButton(this, *guiStyle().icon(IconSlot::BusinessProfile), 0,
                               StyleColor(Qt::transparent), 0, StyleColor(Qt::transparent));
    m_upgrade->setLabel(tr("Upgrade to Business"), guiStyle().color(ColorSlot::Accent), rowFont(), px(8));
    m_upgrade->setCursor(Qt::PointingHandCursor);
    m_accountNotifications = actionRow(this, tr("Notifications"));
    m_accountNotifications->setAccessibleName(tr("Account Notifications"));
    m_passcode = actionRow(this, tr("Turn On Passcode"));
    m_twoStep = actionRow(this, tr("Two-Step Verification"));
    m_changePassword = actionRow(this, tr("Change Account Password"));
    m_activeSessions = actionRow(this, tr("Active Sessions"));
    m_logOut = actionRow(this, tr("Log Out"), guiStyle().color(ColorSlot::DialogError).color());
    m_deleteAccount = actionRow(this, tr("Delete Account"), guiStyle().color(ColorSlot::DialogError).color());
    m_callsSettings = actionRow(this, tr("Calls Settings"));
    m_sendLog = actionRow(this, tr("Send Log"));
    m_about = actionRow(this, tr("About"));

    // A stored value above 2 has no button and is capped: 5 becomes 2 and checks Shift+Enter. The
    // group is not connected yet, so the capped value is not saved.
    m_newLineGroup->setCheckedId(qMin<int>(settings.newLineKey(), 2));
    m_autostart->show();
    const bool editable = profilesEditable();
    m_setPhoto->setVisible(editable);
    m_editProfile->setVisible(editable);
    m_leaveCommunity->setVisible(editable);
    updatePasscodeButton();

    connect(m_setPhoto, &AbstractButton::clicked, this, [this] {
        // User and permission are checked again on the click, as either may have changed since the
        // button was shown.
        if (base::CVUser* user = ownUser(); user != nullptr && profilesEditable()) {
            base::choosePeerPhoto(context(), user->peerId());
        }
    });
    connect(m_qr, &AbstractButton::clicked, this, [this] {
        if (base::CVUser* user = ownUser(); user != nullptr && !user->publicLink().isEmpty()) {
            UiFacade::instance()->showDialog(new ScanPeerLinkQrDialog(user), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        }
    });
    connect(m_autostart, &AbstractButton::toggled, this, [](bool on) { platform::setAutorunEnabled(on); });
    connect(m_desktopNotifications, &AbstractButton::toggled, this, [](bool on) {
        // Stored first, so that the tray menu's refresh can already see the new value.
        config::appSettings().setDesktopNotifications(on);
        UiFacade::instance()->refreshTrayMenu();
    });
    connect(m_playSound, &AbstractButton::toggled, this,
            [](bool on) { config::appSettings().setPlaySound(on); });
    connect(m_geotagging, &AbstractButton::toggled, this,
            [](bool on) { config::appSettings().setGeotagging(on); });
    connect(m_anonymousForwarding, &AbstractButton::toggled, this,
            [](bool on) { config::appSettings().setAnonymousForwarding(on); });
    connect(m_autoPhotos, &AbstractButton::toggled, this,
            [](bool on) { config::appSettings().setAutoPhotoDownload(on); });
    connect(m_autoAudio, &AbstractButton::toggled, this,
            [](bool on) { config::appSettings().setAutoAudioDownload(on); });
    connect(m_newLineGroup, &ButtonsGroup::buttonToggled, this, [this](AbstractButton* button) {
        if (button != nullptr) {
            // Saves the group's checked id, not that of the button passed in. An id outside 0 to
            // 2, such as -1 for none checked, is saved as 0.
            const int id = m_newLineGroup->checkedId();
            config::appSettings().setNewLineKey(quint8(id >= 0 && id < 3 ? id : 0));
        }
    });
    connect(m_scale, &SwitchBar::itemSelected, this, &PageSettingsContent::onScaleSelected);
    connect(m_language, &AbstractButton::clicked, this, [] { UiFacade::instance()->showLanguageDialog(); });
    connect(m_communityNotifications, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showNotificationsSettingsDialog(false); });
    connect(m_lastSeenPrivacy, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showUserStatusPrivacyDialog(); });
    connect(m_accountNotifications, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showNotificationsSettingsDialog(true); });
    connect(m_leaveCommunity, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->confirmLeaveCommunity(false, QString()); });
    connect(m_upgrade, &AbstractButton::clicked, this, &PageSettingsContent::onUpgradeClicked);
    connect(m_businessProfile, &AbstractButton::clicked, this, [this] {
        if (base::CVUser* user = ownUser()) {
            UiFacade::instance()->showBusinessProfile(user);
        }
    });
    connect(m_passcode, &AbstractButton::clicked, this, [] {
        // The state is asked for at the click, so the action does not depend on the text the row
        // shows.
        if (UiFacade::instance()->hasPasscode()) {
            UiFacade::instance()->confirmTurnOffPasscode();
        } else {
            UiFacade::instance()->showPasscodeDialog();
        }
    });
    connect(m_twoStep, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showTwoStepVerification(); });
    connect(m_changePassword, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showChangeAccountPassword(); });
    connect(m_activeSessions, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showActiveSessions(); });
    connect(m_blockedUsers, &AbstractButton::clicked, this, [] { UiFacade::instance()->showBlockedUsers(); });
    // The name and the Edit Profile button open the same editor. The list's type is spelled out
    // because the two pointers have different types.
    for (AbstractButton* editor : std::initializer_list<AbstractButton*>{m_name, m_editProfile}) {
        connect(editor, &AbstractButton::clicked, this, [this] {
            if (profilesEditable()) {
                UiFacade::instance()->editProfile();
            }
        });
    }
    connect(m_logOut, &AbstractButton::clicked, this, [] { UiFacade::instance()->confirmLogout(); });
    connect(m_deleteAccount, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->confirmDeleteAccount(false, QString()); });
    connect(m_sendLog, &AbstractButton::clicked, this, [] { UiFacade::instance()->confirmSendLog(); });
    connect(m_about, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showAbout(OutsideClick::Ignored); });
    connect(m_callsSettings, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showCallsSettingsDialog({}); });
    // The new language name can have another width, so the text is followed by a layout.
    connect(UiFacade::instance(), &UiFacade::languageChanged, this, [this] {
        m_language->setText(languageName());
        relayoutForPage();
    });
    connect(UiFacade::instance(), &UiFacade::passcodeChanged, this,
            &PageSettingsContent::updatePasscodeButton);
    // A provisional size: layoutControls() replaces it with the page's width and the height the
    // rows need.
    resize(px(450), px(1300));
    // Without tracking, Qt reports mouse moves just while a button is held, and the cursor would
    // not change over the avatar.
    setMouseTracking(true);
}

// Maps a stored key value to its button: 1 is Alt and 2 is Shift, unlike their order on screen.
// Other ids give null.
RadioButton* PageSettingsContent::newLineButton(int id) const
{
    switch (id) {
    case 0:
        return m_ctrlEnter;
    case 1:
        return m_altEnter;
    case 2:
        return m_shiftEnter;
    default:
        return nullptr;
    }
}

// The context is tested before model() is used; null therefore covers both a missing context and a
// missing user.
base::CVUser* PageSettingsContent::ownUser() const
{
    return context() != nullptr ? model()->selfUser() : nullptr;
}

bool PageSettingsContent::profilesEditable() const
{
    return context() != nullptr && context()->profilesEditable();
}

QString PageSettingsContent::displayName() const
{
    const base::CVUser* user = ownUser();
    return user != nullptr ? user->displayName() : tr("Unknown");
}

// Passes the page's size, not the sheet's own: the sheet's height results from the last layout,
// and feeding it back would keep the sheet from getting shorter. The repaint is needed because the
// avatar, the strip and the status text are painted, not widgets.
void PageSettingsContent::relayoutForPage()
{
    layoutControls(m_page->size());
    update();
}

// Works in two stages: what depends on the account alone is set first, then what needs the user.
// Without a user it ends in resetUser(), so anything that must also hold then belongs before that
// check.
void PageSettingsContent::updateUser()
{
    const base::Account* account = currentAccount();
    const bool business = account != nullptr && account->canUseBusinessProfiles();
    // Hidden here because the return for a missing user skips updateAccountType(), which otherwise
    // decides about these controls.
    if (!business) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m_accountTypeTitle, m_upgrade, m_businessProfile, m_accountType, m_businessHeader}) {
            control->hide();
        }
    }
    // The two rows exclude each other: kind 1 can show two-step verification, if the feature is
    // on, and kind 2 shows the password change. Any other kind hides both.
    const qint32 kind = config::currentAuthKey().kind;
    m_twoStep->setVisible(kind == 1 && config::hasFeature(config::Feature::TwoStepVerification));
    m_changePassword->setVisible(kind == 2);
    base::CVUser* user = ownUser();
    if (user == nullptr) {
        resetUser();
        return;
    }
    updatePasscodeButton();
    const bool editable = profilesEditable();
    m_name->setText(user->displayName());
    m_name->setVisible(isPersistentAccount());
    m_name->setActive(editable);
    m_setPhoto->setVisible(editable);
    m_editProfile->setVisible(editable);
    m_editProfile->setActive(editable);
    m_leaveCommunity->setVisible(editable);
    updateQrButton(user);
    // The section gets its peer before the layout, which hides the section when it is empty and
    // otherwise measures it.
    m_profile->setPeer(user);
    layoutControls(m_page->size());
    // Comes after the user's part and runs the layout again, since it may show or hide rows in
    // both columns.
    updateAccountType();
    update();
}

void PageSettingsContent::updateQrButton(const base::CVUser* user)
{
    // The code shows the user's public link: without one there is nothing to show.
    const bool shown = user != nullptr && !user->publicLink().isEmpty();
    m_qr->setVisible(shown);
    m_qr->setActive(shown);
}

// Puts the sheet into its state without a user. Passing null hides the QR button and empties the
// profile section of its peer; the layout at the end then closes the gaps.
void PageSettingsContent::resetUser()
{
    m_name->setText(tr("Unknown"));
    m_name->setActive(false);
    m_setPhoto->setActive(false);
    m_editProfile->setActive(false);
    m_leaveCommunity->hide();
    updateQrButton(nullptr);
    m_profile->setPeer(nullptr);
    relayoutForPage();
}

// Tells apart whether a business account is possible and whether it is active. A persistent
// account that may have one but has not activated it shows "Basic" and, unless the
// BusinessProfileView feature is on, the upgrade button, while the business profile section stays
// hidden.
void PageSettingsContent::updateAccountType()
{
    base::Account* account = currentAccount();
    // The order of the tests matters: asPersistent() in the next line is reached just for an
    // account that exists and is persistent.
    const bool business = account != nullptr && account->canUseBusinessProfiles() && account->isPersistent();
    const bool active = business && account->asPersistent()->isBusinessProfileActive();
    m_businessHeader->setVisible(active);
    m_businessProfile->setVisible(active);
    // Set before it is shown or hidden: a label shows itself on a new text.
    m_accountType->setText(active ? tr("Business") : tr("Basic"));
    m_accountType->adjustSize();
    m_accountTypeTitle->setVisible(business);
    m_accountType->setVisible(business);
    m_upgrade->setVisible(business && !config::hasFeature(config::Feature::BusinessProfileView));
    m_upgrade->setLabel(active ? tr("Downgrade to Basic") : tr("Upgrade to Business"),
                        guiStyle().color(ColorSlot::Accent), rowFont(), px(8));
    m_upgrade->adjustSize();
    layoutControls(m_page->size());
}

// Resizes the row to its new text in place. No layout is run: the row keeps its position, and
// nothing stands beside it.
void PageSettingsContent::updatePasscodeButton()
{
    m_passcode->setText(UiFacade::instance()->hasPasscode() ? tr("Turn Off Passcode")
                                                            : tr("Turn On Passcode"));
    m_passcode->adjustSize();
}

// The switch bar has already moved to the new item when this runs. The setting is written on
// confirmation, and canceling moves the bar back to the former item.
void PageSettingsContent::onScaleSelected(int id)
{
    // The scale chosen again is the one in use: there is nothing to restart for.
    if (id == config::appSettings().scale()) {
        return;
    }
    auto* box =
        new MessageBox(tr("Application restart is needed to apply new GUI scale. Do you want to do it now?"),
                       tr("Yes"), tr("Cancel"), false);
    connect(box, &MessageBox::confirmed, this, [id] {
        // Stored before the application is stopped, so that the next start reads the new scale.
        config::appSettings().setScale(quint8(id));
        log(nullptr, LogLevel::Info, 0, "restarting app after gui scaling...");
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->stop(AppExitReasons::SettingsRestart);
        }
    });
    connect(box, &MessageBox::canceled, this, [this] { m_scale->revertSelection(); });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    // With no main window to show the question in, the box is deleted at once, and its connections
    // go with it.
    if (UiFacade::instance()->mainWindow() == nullptr) {
        delete box;
    }
}

// One button serves both directions: an inactive business profile leads to the upgrade dialog, an
// active one to the question about the downgrade.
void PageSettingsContent::onUpgradeClicked()
{
    base::Account* account = currentAccount();
    if (account == nullptr || !account->isPersistent()) {
        return;
    }
    if (!account->asPersistent()->isBusinessProfileActive()) {
        UiFacade::instance()->showDialog(new AccountUpgradeDialog(account->asPersistent()),
                                         OutsideClick::Closes, OtherDialogs::Kept);
        return;
    }
    // Leaving the business account drops its profile: the user confirms first.
    auto* box = new MessageBox(tr("Do you really want to downgrade your account to Basic?"),
                               MessageBox::YesNo, false);
    connect(box, &MessageBox::confirmed, this, [] {
        // The manager is looked up on confirmation, not captured earlier, as the box may stay open
        // for a while.
        if (base::AccountManager* accounts = base::AccountManager::instance()) {
            accounts->downgradeFromBusiness();
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    if (UiFacade::instance()->mainWindow() == nullptr) {
        delete box;
    }
}

// Places the controls by hand with a running x and y: the name block beside the avatar, then the
// preferences, then the community and account rows, which form a second column or, on a narrow
// page, continue below. Rows are tested with isHidden(), which reflects their own flag, and not
// isVisible(), which is false for all of them while the page is off screen.
void PageSettingsContent::layoutControls(const QSize& available)
{
    const int w = available.width();
    const bool editable = profilesEditable() && ownUser() != nullptr;
    // The sheet is narrow when the second column, starting at WideColumn, cannot hold the Leave
    // Community row and 60 more. With a row 120 wide at scale 1, the limit lies 180 beyond
    // WideColumn.
    m_narrow = w < m_leaveCommunity->width() + px(60) + px(WideColumn);
    const int e = px(m_narrow ? 30 : 60);
    m_avatarRect = QRect(e, px(24), px(AvatarSize), px(AvatarSize));
    // QRect::right() is the last pixel inside, hence the + 1 here and below. An avatar 100 wide at
    // x 60 has its right() at 159, so with a margin of 60 the name starts at 220.
    const int nx = m_avatarRect.right() + 1 + e;
    const int qrRoom = m_qr->isHidden() ? 0 : m_qr->width() + e / 2;
    // Three margins are taken off: before the avatar, after it and at the right edge. For a width
    // of 500, a margin of 30, an avatar of 100 and no QR button, 310 remain. The lower bound of 0
    // covers a page too small for this.
    m_name->setMaxWidth(qMax(0, w - 3 * e - px(AvatarSize) - qrRoom));
    m_name->adjustSize();
    m_setPhoto->adjustSize();
    m_editProfile->adjustSize();
    const int statusHeight = statusFont()->height;
    // Sums up the name, the status line and the buttons, to center them together on the avatar.
    // Narrow pages stack the two buttons, so both heights count; otherwise they share a line and
    // one height is enough.
    int block = m_name->height() + px(5);
    if (m_narrow) {
        block += statusHeight;
        if (editable) {
            block += m_setPhoto->height() + m_editProfile->height() + 2 * px(8);
        }
    } else if (editable) {
        block += m_setPhoto->height() + px(8) + statusHeight;
    }
    m_name->move(nx, m_avatarRect.center().y() - block / 2);
    // Leaves room for the status line that paintEvent() draws 5 below the name, plus a gap of 8. A
    // change to the position there has to be made here too.
    m_setPhoto->move(nx, m_name->geometry().bottom() + 1 + px(8) + px(5) + statusHeight);
    if (m_narrow) {
        // The stacked buttons get the same width, so their edges line up.
        m_editProfile->resize(m_setPhoto->width(), m_editProfile->height());
        m_editProfile->move(nx, m_setPhoto->geometry().bottom() + 1 + px(8));
    } else {
        m_editProfile->move(m_setPhoto->geometry().right() + 1 + px(8), m_setPhoto->y());
    }
    m_qr->move(m_name->geometry().right() + 1 + e / 2, m_name->y());

    int x = e;
    // Three steps of 24 cover the space above the avatar, the space below it and the 12 high strip
    // with 12 left under it.
    int y = px(AvatarSize) + 3 * px(24);
    // Reads the geometry a widget has now, so it must be called after the widget is placed.
    const auto next = [&y](QWidget* widget, int gap) { y = widget->geometry().bottom() + 1 + gap; };
    if (!m_businessHeader->isHidden()) {
        placeAt(m_businessHeader, x, y);
        next(m_businessHeader, px(8));
        placeAt(m_businessProfile, x, y);
        next(m_businessProfile, px(32));
    }
    if (m_profile->isEmpty()) {
        m_profile->hide();
    } else {
        const int sectionWidth = m_narrow ? w - 2 * e : px(WideColumn) - e;
        // The section's height depends on its width, so it is laid out for the width before
        // height() is read.
        m_profile->layoutForWidth(sectionWidth);
        m_profile->resize(sectionWidth, m_profile->height());
        m_profile->move(x, y);
        m_profile->show();
        next(m_profile, px(32));
    }
    placeAt(m_settingsHeader, x, y);
    next(m_settingsHeader, px(16));
    for (QWidget* row :
         std::initializer_list<QWidget*>{m_autostart, m_desktopNotifications, m_playSound, m_geotagging}) {
        if (!row->isHidden()) {
            placeAt(row, x, y);
            next(row, px(16));
        }
    }
    placeAt(m_languageTitle, x, y);
    placeAt(m_language, m_languageTitle->geometry().right() + 1 + px(5), y);
    // Two widgets share this line, and the taller one decides where the next section starts.
    y = qMax(m_languageTitle->geometry().bottom(), m_language->geometry().bottom()) + 1 + px(32);
    placeAt(m_chatHeader, x, y);
    next(m_chatHeader, px(16));
    for (QWidget* row : std::initializer_list<QWidget*>{m_ctrlEnter, m_shiftEnter, m_altEnter}) {
        placeAt(row, x, y);
        next(row, px(16));
    }
    // Adds to the 16 already left by the last row, so the groups are 32 apart.
    y += px(16);
    for (QWidget* row : std::initializer_list<QWidget*>{m_anonymousForwarding, m_autoPhotos, m_autoAudio}) {
        placeAt(row, x, y);
        next(row, px(16));
    }
    // Kept apart from y, which already includes a gap and is about to be reset. It starts the
    // following rows on a narrow page and takes part in the sheet's final height.
    const int firstColumnBottom = m_autoAudio->geometry().bottom() + 1;

    if (m_narrow) {
        x = e;
        y = firstColumnBottom + px(32);
    } else {
        // The second column starts at the same height as the first.
        x = px(WideColumn);
        y = px(AvatarSize) + 3 * px(24);
    }
    // The visibility of these controls is decided here and not in updateUser(), so it is brought
    // up to date by any layout.
    const bool withContext = context() != nullptr;
    for (QWidget* control : std::initializer_list<QWidget*>{m_scaleHeader, m_scale, m_communityHeader,
                                                            m_communityNotifications, m_lastSeenPrivacy}) {
        control->setVisible(withContext);
    }
    if (withContext) {
        placeAt(m_scaleHeader, x, y);
        next(m_scaleHeader, px(8));
        // Moved without adjustSize(), so the bar keeps its present size.
        m_scale->move(x, y);
        next(m_scale, px(24));
        placeAt(m_communityHeader, x, y);
        next(m_communityHeader, px(8));
        for (QWidget* row :
             std::initializer_list<QWidget*>{m_communityNotifications, m_lastSeenPrivacy, m_blockedUsers}) {
            if (!row->isHidden()) {
                placeAt(row, x, y);
                next(row, px(8));
            }
        }
        if (!m_leaveCommunity->isHidden()) {
            placeAt(m_leaveCommunity, x, y);
            next(m_leaveCommunity, 0);
        }
        y += px(16);
    }
    placeAt(m_accountHeader, x, y);
    next(m_accountHeader, px(8));
    // The caption stands for the whole line, as updateAccountType() shows it together with its
    // value. The upgrade button is placed even while hidden, and its height still counts for the
    // next row.
    if (!m_accountTypeTitle->isHidden()) {
        placeAt(m_accountTypeTitle, x, y);
        // The caption's text ends in a space, which its width leaves out.
        const int space = QFontMetrics(rowFont()->font).horizontalAdvance(QLatin1Char(' '));
        placeAt(m_accountType, m_accountTypeTitle->geometry().right() + 1 + space, y);
        placeAt(m_upgrade, m_accountType->geometry().right() + 1 + px(12), y - px(2));
        y = qMax(m_accountTypeTitle->geometry().bottom(), m_upgrade->geometry().bottom()) + 1 + px(8);
    }
    for (QWidget* row :
         std::initializer_list<QWidget*>{m_accountNotifications, m_passcode, m_twoStep, m_changePassword,
                                         m_activeSessions, m_logOut, m_deleteAccount}) {
        if (!row->isHidden()) {
            placeAt(row, x, y);
            next(row, px(8));
        }
    }
    y += px(16);
    for (QWidget* row : std::initializer_list<QWidget*>{m_callsSettings, m_sendLog, m_about}) {
        if (!row->isHidden()) {
            placeAt(row, x, y);
            next(row, px(8));
        }
    }
    // Both columns stay reachable: the sheet ends below the longer one.
    const int bottom = qMax(firstColumnBottom, m_about->geometry().bottom() + 1) + px(60);
    // At least as high as the visible area, so that the white background fills the page when the
    // rows are few.
    resize(w, qMax(bottom, available.height()));
}

// Tests against the circle, not its rectangle, with squared lengths to avoid a root. For an avatar
// 100 wide the limit is 2500: a point 30 right and 30 down gives 1800 and is inside, 40 and 40
// gives 3200 and is outside.
bool PageSettingsContent::onAvatar(const QPoint& point) const
{
    const QPoint d = point - m_avatarRect.center();
    const int radius = m_avatarRect.width() / 2;
    return d.x() * d.x() + d.y() * d.y() < radius * radius;
}

// Uses the same conditions as mousePressEvent(), so the hand appears where a left click does
// something.
void PageSettingsContent::mouseMoveEvent(QMouseEvent* event)
{
    const bool active = onAvatar(event->position().toPoint()) && profilesEditable() && ownUser() != nullptr;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// With a photo the click opens its preview, without one it starts choosing a photo.
void PageSettingsContent::mousePressEvent(QMouseEvent* event)
{
    base::CVUser* user = ownUser();
    if (event->button() != Qt::LeftButton || !onAvatar(event->position().toPoint()) || !profilesEditable() ||
        user == nullptr) {
        return;
    }
    if (user->photoMedia() != nullptr) {
        UiFacade::instance()->showPhotoPreview(user->photoMedia());
    } else {
        base::choosePeerPhoto(context(), user->peerId());
    }
}

// The menu holds nothing but the deletion, so it is not opened for a user without a photo.
void PageSettingsContent::contextMenuEvent(QContextMenuEvent* event)
{
    base::CVUser* user = ownUser();
    if (!onAvatar(event->pos()) || !profilesEditable() || user == nullptr || user->photoMedia() == nullptr) {
        return;
    }
    auto* menu = new ContextMenu(px(AvatarMenuWidth), StyleColor(Qt::white), StyleColor(Qt::black),
                                 StyleFont(px(15), 0, 0), true);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ContextMenuAction* remove = menu->addAction(tr("Delete Photo"));
    connect(remove, &QAction::toggled, this, [this] {
        // The context can be cleared while the menu is open. The call passes null in place of a
        // new photo.
        if (context() != nullptr) {
            context()->apiWrapper()->editProfilePhoto(nullptr);
        }
    });
    ContextMenu::popup(menu, event->globalPos());
}

// Draws what has no widget of its own: the background, the strip under the avatar, the avatar and
// the status. Their places come from the last layoutControls(), so a layout that moves them needs
// an update() as well.
void PageSettingsContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int stripTop = m_avatarRect.bottom() + 1 + px(24);
    const QRect strip(0, stripTop, width(), px(12));
    painter.fillRect(strip, QColor(245, 245, 245));
    painter.setPen(QColor(232, 232, 232));
    painter.drawLine(strip.topLeft(), strip.topRight());
    painter.drawLine(strip.bottomLeft(), strip.bottomRight());
    const StyleFont avatarFont(px(40), 0, 1);
    if (base::CVUser* user = ownUser()) {
        paintPeerAvatar(painter, *user, m_avatarRect, avatarFont, 0, int(AvatarShape::Circle));
        painter.setFont(statusFont()->font);
        painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
        // drawText() takes the baseline, so the ascent is added to the top of the line. If the
        // name ends at 60 and the ascent is 12, the text is drawn at 77 at scale 1.
        painter.drawText(m_name->x(), m_name->geometry().bottom() + 1 + px(5) + statusFont()->ascent,
                         tr("Online"));
    } else {
        paintUnknownAvatar(painter, m_avatarRect, avatarFont);
    }
}

void PageSettingsContent::onContextCleared()
{
    resetUser();
}

// Handles changes of the user's own peer that touch something shown here. The flags are a bit
// mask: 0x08 overlaps 0x6b and passes, 0x14 does not and is ignored.
void PageSettingsContent::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // The null test is needed although the pointers are compared: without a user, ownUser() is
    // null too and would equal a null peer.
    if ((flags & UserChangeFlags) == 0 || peer == nullptr || peer != ownUser()) {
        return;
    }
    m_name->setText(displayName());
    updateQrButton(ownUser());
    m_profile->setPeer(ownUser());
    relayoutForPage();
}

// The value is compared with the files of the user's photo. A match changes no sizes, so a repaint
// without a layout is enough.
void PageSettingsContent::onPeerInfoUpdated(quint64 value)
{
    const base::CVUser* user = ownUser();
    if (user != nullptr && user->photoMedia() != nullptr && user->photoMedia()->hasPhotoFile(qint64(value))) {
        update();
    }
}

// Shows the account type known now, then requests the business and extended profiles. The requests
// go through the context, so they are left out without one or without a user.
void PageSettingsContent::onAccountUpdated()
{
    updateAccountType();
    base::CVUser* user = ownUser();
    if (context() != nullptr && user != nullptr) {
        context()->apiWrapper()->getBusinessProfile(user, {});
        context()->apiWrapper()->getExtendedUserProfile(user, {});
    }
}

} // namespace cvd::gui
