#pragma once

#include <QString>

namespace cvd::base {

// The phone number with its leading "+"; an empty text stays empty.
QString phoneWithPlus(const QString& phone);

} // namespace cvd::base
