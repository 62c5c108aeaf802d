#pragma once

#include "core/cvexception.h"

#include <QtGlobal>

namespace tl::core {

// A constructor id that is not the one expected; validId 0 when no single id is expected.
class TLBadTypeIdException : public CVException
{
public:
    TLBadTypeIdException(std::string location, quint32 badId, quint32 validId = 0);
};

} // namespace tl::core
