/*
 * Changes an owner's alias, storing it before the hook runs so overrides read the new value.
 */
#include "base/objects/aliasowner.h"

namespace cvd::base {

void AliasOwner::setAlias(const QString& alias)
{
    if (alias == m_alias) {
        return;
    }
    m_alias = alias;
    onAliasChanged();
}

} // namespace cvd::base
