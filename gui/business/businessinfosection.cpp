/*
 * Builds four contact rows whose texts are functions, not stored strings. Each function reads the
 * current owner or user when it is called, so the rows can be created in the constructor before
 * either is set, and setProfileOwner() only has to ask for an update. Mobile, email and address
 * prefer the extended profile and fall back to the plain business info; clicks on them lead to one
 * shared editor, while the username has its own.
 */
#include "gui/business/businessinfosection.h"

#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvbusinessprofileowner.h"
#include "base/objects/cvuser.h"
#include "gui/business/businessprofileeditdialog.h"
#include "gui/profile/infoitem.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

namespace {

// Null without an owner or an extended profile. The pointer is borrowed from the owner, so callers
// use it at once and do not keep it.
const base::CVBusinessExtendedProfile* extendedOf(const base::CVBusinessProfileOwner* owner)
{
    return owner != nullptr && owner->hasExtendedProfile() ? owner->extendedProfile().get() : nullptr;
}

// Null when there is no owner or the owner has no business profile; callers turn that into an
// empty text.
const base::CVBusinessInfo* infoOf(const base::CVBusinessProfileOwner* owner)
{
    const base::CVBusinessProfile* profile = owner != nullptr ? owner->businessProfile().get() : nullptr;
    return profile != nullptr ? &profile->info() : nullptr;
}

void openEditor()
{
    base::AccountManager* accounts = base::AccountManager::instance();
    base::Account* current = accounts != nullptr ? accounts->account() : nullptr;
    // Only a persistent account can be edited; with no account, or one of another kind, the click
    // does nothing.
    if (base::PersistentAccount* account = current != nullptr ? current->asPersistent() : nullptr) {
        UiFacade::instance()->showDialog(new BusinessProfileEditDialog(account), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
}

} // namespace

BusinessInfoSection::BusinessInfoSection(const QString& title, int titleIndent, int contentIndent,
                                         QWidget* parent)
    : InfoSection(title, titleIndent, contentIndent, parent)
{
    addRow(
        tr("Mobile"), InfoItem::TwoLines | InfoItem::LineBelow,
        [this] {
            // The extended profile wins as a whole: if its number is empty, the row is empty too
            // and the plain contact info is not tried.
            if (const auto* extended = extendedOf(m_owner)) {
                return extended->mobile();
            }
            const base::CVBusinessInfo* info = infoOf(m_owner);
            return info != nullptr ? info->contactInfo() : QString();
        },
        openEditor);
    addRow(
        tr("Username"), InfoItem::TwoLines | InfoItem::LineBelow,
        [this] {
            if (m_user == nullptr) {
                return QString();
            }
            if (!m_user->alias().isEmpty()) {
                return QLatin1Char('@') + m_user->alias();
            }
            // Only the user's own row says that no name is set; for others the text stays empty.
            // An alias "sample" is shown as "@sample".
            return m_user->isSelf() ? tr("not set") : QString();
        },
        [] { UiFacade::instance()->editUsername(); });
    addRow(
        tr("Email"), InfoItem::TwoLines | InfoItem::LineBelow,
        [this] {
            if (const auto* extended = extendedOf(m_owner)) {
                return extended->email();
            }
            const base::CVBusinessInfo* info = infoOf(m_owner);
            return info != nullptr ? info->email() : QString();
        },
        openEditor);
    addRow(
        tr("Address"), InfoItem::TwoLines,
        [this] {
            if (const auto* extended = extendedOf(m_owner)) {
                return extended->addressText();
            }
            const base::CVBusinessInfo* info = infoOf(m_owner);
            return info != nullptr ? info->address() : QString();
        },
        openEditor);
}

void BusinessInfoSection::addRow(const QString& caption, int flags, std::function<QString()> text,
                                 std::function<void()> onClick)
{
    InfoItem item;
    item.caption = new Label(this, caption, StyleFont(px(12), 0, 0));
    item.value = new TextButton(this, QString(), TextButton::Link, guiStyle().color(ColorSlot::Accent),
                                guiStyle().color(ColorSlot::InfoValue),
                                StyleFont(px(13), 0, QStringLiteral("Open Sans Semibold")));
    const StyleColor grey(229, 229, 229);
    item.copyButton = new IconButton(this, guiStyle().iconOrEmpty(IconSlot::CopyBusinessInfo), px(32), grey,
                                     4, grey.darker(110));
    // The button shows just an icon, so its accessible name is built from the row's caption, as in
    // "Copy Email".
    item.copyButton->setAccessibleName(tr("Copy %1").arg(caption));
    item.copyButton->hide();
    item.flags = flags;
    item.text = std::move(text);
    item.onClick = std::move(onClick);
    // Asked through a function so that a later change of m_editable also applies to rows that
    // already exist.
    item.isClickable = [this] { return m_editable; };
    addItem(item, guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::InfoValue));
}

void BusinessInfoSection::setProfileOwner(base::CVBusinessProfileOwner* owner, bool editable)
{
    // Owner and editable flag are stored before the update, as the row functions read them.
    // setUser() refreshes nothing, so call it before this for the username row to follow. Both
    // pointers are only borrowed and have to outlive their use here.
    m_owner = owner;
    m_editable = editable;
    if (m_owner != nullptr) {
        updateItems();
    }
}

} // namespace cvd::gui
