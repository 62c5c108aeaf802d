/*
 * Copies business information from the server's type into an editable value and back into the
 * input type used for sending. The two directions and the comparison each list the fields by hand,
 * so a new field has to be added to all three.
 */
#include "base/objects/cvbusinessinfo.h"

#include "tl/generated/business.h"

namespace cvd::base {

CVBusinessInfo::CVBusinessInfo(const tl::business::TL_businessInfo& info)
    : m_name(info.name.toQString())
    , m_description(info.description.toQString())
    , m_address(info.address.toQString())
    , m_contactInfo(info.contactInfo.toQString())
    , m_categoryId(info.categoryId.value)
    , m_email(info.email.toQString())
    , m_site(info.site.toQString())
{
    for (const auto& tag : info.tags) {
        m_tags.append(tag.toQString());
    }
    // Without privacy settings in the answer, both flags keep their default of false.
    if (const auto* privacy = info.privacy ? info.privacy->asBusinessProfilePrivacy() : nullptr) {
        m_privacy = CVBusinessPrivacy{privacy->searchable, privacy->scheduledCallsEnabled};
    }
}

tl::Ptr<tl::business::TL_inputBusinessInfo> CVBusinessInfo::toInput() const
{
    auto input = tl::Ptr<tl::business::TL_inputBusinessInfo>::create();
    input->name = m_name;
    input->description = m_description;
    input->address = m_address;
    input->email = m_email;
    input->contactInfo = m_contactInfo;
    input->categoryId = m_categoryId;
    for (const QString& tag : m_tags) {
        input->tags.append(tl::core::TLstring(tag));
    }
    input->site = m_site;
    // Always sent, even when the server gave no privacy settings; both flags then go out as false
    // unless setPrivacy() changed them.
    auto privacy = tl::Ptr<tl::business::TL_businessProfilePrivacy>::create();
    privacy->searchable = m_privacy.searchable;
    privacy->scheduledCallsEnabled = m_privacy.scheduledCallsEnabled;
    input->privacy = privacy;
    return input;
}

bool CVBusinessInfo::operator==(const CVBusinessInfo& other) const
{
    // Tags are compared as a list, so the same tags in another order count as a difference.
    return m_name == other.m_name && m_description == other.m_description && m_address == other.m_address &&
           m_contactInfo == other.m_contactInfo && m_categoryId == other.m_categoryId &&
           m_tags == other.m_tags && m_email == other.m_email && m_site == other.m_site &&
           m_privacy == other.m_privacy;
}

} // namespace cvd::base
