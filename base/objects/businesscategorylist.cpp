/*
 * Holds one shared entry per id in both the ordered list and the hash, so whatever changes one
 * must change the other.
 */
#include "base/objects/businesscategorylist.h"

namespace cvd::base {

void BusinessCategoryList::add(qint64 id, const QString& name)
{
    if (m_byId.contains(id)) {
        return;
    }
    auto info = QSharedPointer<BusinessCategoryInfo>::create(BusinessCategoryInfo{id, name});
    m_list.append(info);
    m_byId.insert(id, info);
}

void BusinessCategoryList::clear()
{
    m_list.clear();
    m_byId.clear();
}

} // namespace cvd::base
