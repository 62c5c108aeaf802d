#pragma once

#include "core/cvsingleton.h"

#include <QtGlobal>

namespace cvd::base {

// The random ids of sent messages: a counter in the upper 32 bits, the key part (the upper half
// of the authorization key's id) in the lower 32 bits.
class RandomMessageIdGenerator : public CVSingleton<RandomMessageIdGenerator>
{
public:
    // Key part from the current key; the counter from rand() when random, else the one saved at
    // the last stop.
    void reseed(bool random);
    qint64 next();

    quint32 keyPart() const { return m_keyPart; }
    quint32 counter() const { return m_counter; }
    void setCounter(quint32 counter) { m_counter = counter; }

private:
    friend class CVSingleton<RandomMessageIdGenerator>;
    RandomMessageIdGenerator() = default;

    quint32 m_keyPart = 0;
    quint32 m_counter = 0;
};

} // namespace cvd::base
