#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl::alias {
class TLAliasType;
}

namespace cvd::base {

// The public username of a user or a conversation.
class AliasOwner
{
public:
    virtual ~AliasOwner() = default;

    QString alias() const { return m_alias; }
    // Stores a differing alias and calls onAliasChanged.
    void setAlias(const QString& alias);

    virtual void onAliasChanged() {}
    // The object that names this owner in alias requests.
    virtual tl::Ptr<tl::alias::TLAliasType> aliasType() const = 0;

protected:
    AliasOwner() = default;
    AliasOwner(const AliasOwner&) = default;
    AliasOwner& operator=(const AliasOwner&) = default;

private:
    QString m_alias;
};

} // namespace cvd::base
