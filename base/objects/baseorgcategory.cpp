/*
 * Fills the id, priority and name from a schema object. A null pointer, or a subcategory object of
 * another constructor, leaves the defaults: id 0, priority 0 and an empty name.
 */
#include "base/objects/baseorgcategory.h"

#include "tl/generated/categories.h"

namespace cvd::base {

CVOrgCategory::CVOrgCategory(const tl::Ptr<tl::categories::TLOrganizationCategory>& category)
{
    if (category) {
        set(category->id.value, category->priority.value, category->name.toQString());
    }
}

CVOrgSubcategory::CVOrgSubcategory(const tl::Ptr<tl::categories::TLOrganizationSubcategory>& subcategory)
{
    if (const auto* filled = subcategory ? subcategory->asOrganizationSubcategory() : nullptr) {
        set(filled->id.value, filled->priority.value, filled->name.toQString());
    }
}

} // namespace cvd::base
