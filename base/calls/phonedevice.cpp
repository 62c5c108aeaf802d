/*
 * Hashes the three fields that equality compares, so equal devices hash alike.
 */
#include "base/calls/phonedevice.h"

#include <QHashFunctions>

namespace cvd::calls {

size_t qHash(const PhoneDevice& device, size_t seed)
{
    return qHashMulti(seed, device.kind, device.id, device.name);
}

} // namespace cvd::calls
