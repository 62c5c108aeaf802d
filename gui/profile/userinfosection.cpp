/*
 * Builds the rows of a user's details from callbacks that read the current user instead of storing
 * texts. Setting a peer replaces that user and then updates the rows, so the callbacks must cope
 * with a null user. Clicks on editable rows go to the UI facade, guarded by separate conditions
 * for the username and for the personal info. The public link can be copied from the icon beside
 * the username or from its context menu, and both ways end in the same method.
 */
#include "gui/profile/userinfosection.h"

#include "base/context/context.h"
#include "base/context/phonewithplus.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/peerlinks.h"
#include "gui/profile/usernamebutton.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>

namespace cvd::gui {

UserInfoSection::UserInfoSection(const QString& title, int indent, QWidget* parent)
    : InfoSection(title, indent, indent, parent)
    , m_usernameButton(new UsernameButton(this))
{
    const StyleFont font(px(14), 0, 0);
    // The two helpers borrow the local font by reference, so they may only be called while the
    // constructor runs. The row callbacks below outlive it and therefore capture nothing but this.
    auto value = [this, &font] {
        return new TextButton(this, QString(), TextButton::Link, guiStyle().color(ColorSlot::Accent),
                              guiStyle().color(ColorSlot::InfoValue), font);
    };
    auto caption = [this, &font](const QString& text) {
        auto* label = new Label(this, text, font);
        return label;
    };

    InfoItem phone;
    phone.caption = caption(tr("Mobile:"));
    phone.value = value();
    phone.text = [this] { return m_user != nullptr ? base::phoneWithPlus(m_user->phone()) : QString(); };
    addItem(phone, guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::InfoValue));

    InfoItem username;
    username.caption = caption(tr("Username:"));
    username.value = m_usernameButton;
    username.onClick = [] { UiFacade::instance()->editUsername(); };
    // The username needs only the own profile to be clickable; the organization's rule on editable
    // profiles, which governs the rows below, is not asked here.
    username.isClickable = [this] { return m_user != nullptr && m_user->isSelf(); };
    // An alias "anna" shows as "@anna". Without an alias the own profile shows "not set", which
    // leaves a text to click on, while another user's row gets an empty text.
    username.text = [this] {
        if (m_user == nullptr) {
            return QString();
        }
        if (!m_user->alias().isEmpty()) {
            return QLatin1Char('@') + m_user->alias();
        }
        return m_user->isSelf() ? tr("not set") : QString();
    };
    addItem(username, guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::InfoValue));

    InfoItem country;
    country.caption = caption(tr("Country:"));
    country.value = value();
    country.text = [this] {
        const base::CVUserInfo* info = m_user != nullptr ? m_user->userInfo() : nullptr;
        return info != nullptr ? info->country() : QString();
    };
    country.onClick = [] { UiFacade::instance()->editProfile(); };
    country.isClickable = [this] { return mayEditInfo(); };
    addItem(country, guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::InfoValue));

    InfoItem email;
    email.caption = caption(tr("Email:"));
    email.value = value();
    // The address held by the user itself wins; the one in the user info is only a fallback for
    // when the first is empty.
    email.text = [this] {
        if (m_user == nullptr) {
            return QString();
        }
        if (!m_user->email().isEmpty()) {
            return m_user->email();
        }
        const base::CVUserInfo* info = m_user->userInfo();
        return info != nullptr ? info->email() : QString();
    };
    email.onClick = [] { UiFacade::instance()->editProfile(); };
    email.isClickable = [this] { return mayEditInfo(); };
    addItem(email, guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::InfoValue));

    InfoItem about;
    about.caption = caption(tr("About:"));
    about.value = value();
    about.text = [this] {
        if (m_user == nullptr) {
            return QString();
        }
        // User info takes precedence as soon as it exists, even if its text is empty. The bot's
        // description is used only for a user that has no user info at all.
        if (const base::CVUserInfo* info = m_user->userInfo()) {
            return info->about();
        }
        const base::CVBotInfo* bot = m_user->botInfo();
        return bot != nullptr ? bot->about() : QString();
    };
    about.onClick = [] { UiFacade::instance()->editProfile(); };
    about.isClickable = [this] { return mayEditInfo(); };
    addItem(about, guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::InfoValue));

    m_usernameButton->setCopyEnabled(false);
    // The filter lets this section see the button's context menu request, which is where "Copy
    // Link" is offered.
    m_usernameButton->installEventFilter(this);
    connect(m_usernameButton->copyIcon(), &AbstractButton::clicked, this, &UserInfoSection::copyLink);
}

// Personal info is editable only on the own profile, in a context that is not temporary and whose
// organization is present and permits profile editing. A missing context or organization counts as
// no.
bool UserInfoSection::mayEditInfo() const
{
    if (m_user == nullptr || !m_user->isSelf()) {
        return false;
    }
    const base::Context* context = m_user->context();
    const base::CVOrganization* organization = context != nullptr ? context->organization() : nullptr;
    return context != nullptr && !context->isTemporary() && organization != nullptr &&
           organization->editableProfiles();
}

// The user is replaced first because the row callbacks read it during the update. A peer that is
// not a user is treated like null.
void UserInfoSection::setPeer(base::CVPeerData* peer)
{
    m_user = peer != nullptr ? peer->asUser() : nullptr;
    // Without a user every row empties.
    updateItems();
    // Without an alias there is no link to copy.
    m_usernameButton->setHasLink(m_user != nullptr && !m_user->alias().isEmpty());
}

// Checks the user and alias itself, since it is public and can be called when the icon is not
// shown. The message appears only after the clipboard has been set.
void UserInfoSection::copyLink()
{
    if (m_user == nullptr || m_user->alias().isEmpty()) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    // The link combines the organization's id with the alias, so the same alias in two
    // organizations gives two different links.
    clipboard->setText(base::makePeerLink(quint32(m_user->organizationId()), m_user->alias()),
                       QClipboard::Clipboard);
    UiFacade::instance()->showMessage(tr("Link has been copied to clipboard"), QString());
}

bool UserInfoSection::eventFilter(QObject* watched, QEvent* event)
{
    // The menu opens under the same condition that gives the icon its link: a user with an alias.
    if (watched == m_usernameButton && event->type() == QEvent::ContextMenu && m_user != nullptr &&
        !m_user->alias().isEmpty()) {
        auto* menu = new ContextMenu(px(160), StyleColor(Qt::white), StyleColor(Qt::black),
                                     StyleFont(px(13), 0, 0), true);
        connect(menu->addAction(tr("Copy Link")), &QAction::toggled, this, &UserInfoSection::copyLink);
        ContextMenu::popup(menu, static_cast<QContextMenuEvent*>(event)->globalPos());
    }
    // The event is never consumed, so the watched button still receives it after the menu has been
    // opened.
    return false;
}

} // namespace cvd::gui
