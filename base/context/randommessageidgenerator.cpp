/*
 * Joins two halves set by reseed() into message ids.
 */
#include "base/context/randommessageidgenerator.h"

#include "core/globalconfig.h"

#include <cstdlib>

namespace cvd::base {

void RandomMessageIdGenerator::reseed(bool random)
{
    m_keyPart = quint32(config::currentAuthKey().key->id() >> 32);
    m_counter = random ? quint32(std::rand()) : quint32(config::savedMessageIdCounter());
}

qint64 RandomMessageIdGenerator::next()
{
    ++m_counter;
    // Widened before the shift to keep the counter's bits: counter 5, key part 7 give 5 * 2^32 +
    // 7.
    return qint64((quint64(m_counter) << 32) | m_keyPart);
}

} // namespace cvd::base
