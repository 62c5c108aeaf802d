#pragma once

namespace cvd {

// Longest text the e-mail pattern accepts: the longest address a mail path carries.
inline constexpr int EmailMaxLength = 254;

// Validation patterns of the text inputs, as the regular-expression engine receives them.
// The RFC 822 address expression, after a look-ahead that caps the input at EmailMaxLength.
const char* emailPattern();
const char* urlPattern();
const char* urlLikePattern();
const char* passwordPattern();
const char* phonePattern();

} // namespace cvd
