/*
 * Keeps an organization's data and turns its schema photo into logo slots indexed by photo size.
 * Each logo carries a callback with a raw pointer to the organization, so replacing the photo or
 * destroying the organization first detaches the callbacks. Lookups by width then choose among the
 * slots, weighing width against what has already loaded. Default and active state are worked out
 * on each call from the server configuration and the active context.
 */
#include "base/objects/cvorganization.h"

#include "base/context/context.h"
#include "base/manager/accountrole.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/photoremote.h"
#include "core/globalconfig.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVOrganization::CVOrganization(PersistentAccount* account, qint32 id, const QString& name,
                               const QString& description, const QString& email, const QString& alias,
                               bool editableProfiles,
                               tl::Ptr<tl::categories::TLOrganizationCategory> category,
                               tl::Ptr<tl::categories::TLOrganizationSubcategory> subcategory,
                               tl::Ptr<tl::TLPhoto> photo, qint32 registrationState)
    : m_account(account)
    , m_id(id)
    , m_name(name)
    , m_description(description)
    , m_email(email)
    , m_alias(alias)
    , m_editableProfiles(editableProfiles)
    , m_category(category)
    , m_subcategory(subcategory)
    , m_registrationState(registrationState)
{
    setPhoto(std::move(photo));
}

CVOrganization::~CVOrganization()
{
    // A view may keep a logo past its organization: its completion must not reach here.
    for (const auto& logo : m_logo) {
        if (logo) {
            logo->setLoadedCallback({});
        }
    }
}

void CVOrganization::setPhoto(tl::Ptr<tl::TLPhoto> photo)
{
    // Old logos may live on in a view; detached, their late loads no longer announce an update for
    // a photo that was replaced.
    for (const auto& logo : m_logo) {
        if (logo) {
            logo->setLoadedCallback({});
        }
    }
    m_photo = std::move(photo);
    m_logo.fill({});
    // A null photo, or one that is not a full photo object, leaves every slot empty, so
    // photo(width) returns null.
    const auto* object = m_photo ? m_photo->asPhoto() : nullptr;
    if (object == nullptr) {
        return;
    }
    for (const auto& size : object->sizes) {
        const PhotoSizeEntry entry = CVPhotoMedia::photoFromTLSize(size);
        // Sizes that yield no photo or no slot are skipped, which leaves their slots null; readers
        // must test a slot before using it.
        if (entry.photo.isNull() || entry.index < 0) {
            continue;
        }
        entry.photo->setLoadedCallback([this](qint64) {
            if (m_account != nullptr) {
                m_account->notifyOrganizationUpdated(this);
            }
        });
        m_logo[entry.index] = entry.photo;
    }
}

// Takes the first filled slot from 6 to 9 that is at least as wide as asked, or else the last
// filled one. With logos 100 wide in slot 6 and 200 wide in slot 8, a width of 150 picks slot 8
// and a width of 300 also ends at slot 8.
QSharedPointer<AbstractPhoto> CVOrganization::photo(int width) const
{
    constexpr int First = 6;
    constexpr int Last = 9;
    int chosen = -1;
    bool wideEnough = false;
    for (int i = First; i <= Last; ++i) {
        if (m_logo[i]) {
            chosen = i;
            if (m_logo[i]->width() >= width) {
                wideEnough = true;
                break;
            }
        }
    }
    if (chosen < 0) {
        return {};
    }
    // A wide enough logo without bytes gives way to a later slot that has them, so something can
    // be drawn at once. If no later slot is loaded, the unloaded choice is returned.
    if (wideEnough && chosen != Last && m_logo[chosen]->data().isEmpty()) {
        for (int i = chosen + 1; i <= Last; ++i) {
            if (m_logo[i] && !m_logo[i]->data().isEmpty()) {
                return m_logo[i];
            }
        }
    }
    return m_logo[chosen];
}

void CVOrganization::setCategory(const tl::Ptr<tl::categories::TLOrganizationCategory>& category)
{
    m_category = CVOrgCategory(category);
}

void CVOrganization::setSubcategory(const tl::Ptr<tl::categories::TLOrganizationSubcategory>& subcategory)
{
    m_subcategory = CVOrgSubcategory(subcategory);
}

bool CVOrganization::isDefault() const
{
    return m_id == config::serverConfig().defaultOrganizationId;
}

bool CVOrganization::isActive() const
{
    const Context* context = activeContext();
    return context && context->organizationId() == m_id;
}

void CVOrganization::addRole(const QSharedPointer<AccountRole>& role)
{
    // A role with an id already present replaces the earlier one; the role must not be null.
    m_roles.insert(role->id, role);
}

bool CVOrganization::hasPermission(qint32 permission) const
{
    // One role that grants the permission is enough; without roles the answer is false.
    for (const QSharedPointer<AccountRole>& role : m_roles) {
        if (role->permissions.contains(permission)) {
            return true;
        }
    }
    return false;
}

} // namespace cvd::base
