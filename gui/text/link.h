#pragma once

#include "gui/text/linkkind.h"

#include <QSharedPointer>

namespace cvd::base {

// Something clickable in a text or a message item. Widgets keep the pressed link and perform it
// on release; a link refers to what it acts on and owns none of it.
class Link
{
public:
    virtual ~Link() = default;

    virtual LinkKind kind() const = 0;
    virtual void onClick() = 0;
    // False for null and for links of another kind.
    virtual bool equals(const Link* other) const = 0;
    // What the link acts on is gone: from now on the link does nothing and equals no other.
    virtual void detach() {}
};

using LinkPtr = QSharedPointer<Link>;

} // namespace cvd::base
