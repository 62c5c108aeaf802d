/*
 * "123" becomes "+123"; "+123" returns unchanged, so repeated calls add nothing.
 */
#include "base/context/phonewithplus.h"

namespace cvd::base {

QString phoneWithPlus(const QString& phone)
{
    if (phone.isEmpty() || phone.startsWith(QLatin1Char('+'))) {
        return phone;
    }
    return QLatin1Char('+') + phone;
}

} // namespace cvd::base
