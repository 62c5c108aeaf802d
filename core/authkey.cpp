#include "core/authkey.h"

#include "core/crypto.h"

#include <QtEndian>

namespace cvd::base {

AuthKey::AuthKey()
    : m_key(KeySize, '\0')
{}

AuthKey::AuthKey(const QByteArray& key)
    : AuthKey(key, idOf(key))
{}

AuthKey::AuthKey(const QByteArray& key, quint64 id)
    : AuthKey()
{
    if (key.size() == KeySize) {
        m_key = key;
        m_id = id;
    }
}

quint64 AuthKey::idOf(const QByteArray& key)
{
    const QByteArray digest = crypto::sha1(key);
    if (key.size() != KeySize || digest.size() != crypto::Sha1Size) {
        return 0;
    }
    return qFromLittleEndian<quint64>(digest.constData() + 12);
}

void registerAuthKeyMetaType()
{
    qRegisterMetaType<AuthKeyPtr>("base::AuthKeyPtr");
}

} // namespace cvd::base
