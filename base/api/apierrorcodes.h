#pragma once

#include "core/errorregistry.h"

// The registry codes of the server errors that the wrapper treats apart from the others.
namespace cvd::base::apierror {

inline constexpr qint32 BadRequestAuthkeyProbationPeriod = 20;
inline constexpr qint32 BadRequestChannelNonEmpty = 22;
inline constexpr qint32 BadRequestChatNonEmpty = 23;
inline constexpr qint32 BadRequestPasswordInvalid = 51;
inline constexpr qint32 BadRequestPasswordProbationPeriod = 52;
inline constexpr qint32 ForbiddenLastOrganizationSuperAdmin = 93;
inline constexpr qint32 NotFound = 109;
inline constexpr qint32 NotFoundSsoId = 135;

} // namespace cvd::base::apierror
