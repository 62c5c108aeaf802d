#include "core/securesettingsstorage.h"

#include "core/globalconfig.h"

namespace cvd::config {

namespace {

void readLoginPhone(QDataStream& s)
{
    QString phone;
    s >> phone;
    setLastLoginPhone(phone);
}

void writeLoginPhone(QDataStream& s)
{
    s << lastLoginPhone();
}

void readMessageIdCounter(QDataStream& s)
{
    qint32 counter = 0;
    s >> counter;
    setSavedMessageIdCounter(counter);
}

void writeMessageIdCounter(QDataStream& s)
{
    s << savedMessageIdCounter();
}

// A key of any size but 256 bytes gives the empty key.
void readKey(QDataStream& s, qint32* kind)
{
    qint64 id = 0;
    QByteArray key;
    qint32 expiresAt = 0;
    s >> id >> key >> expiresAt;
    if (kind) {
        s >> *kind;
    }
    CurrentAuthKey& current = currentAuthKey();
    current.key = key.size() == base::AuthKey::KeySize ? base::AuthKeyPtr::create(key, quint64(id))
                                                       : base::AuthKeyPtr::create();
    current.expiresAt = expiresAt;
    if (kind) {
        current.kind = *kind >= 4 ? 0 : *kind;
    }
}

void readLegacyKey(QDataStream& s)
{
    readKey(s, nullptr);
}

void readKeyWithKind(QDataStream& s)
{
    qint32 kind = 0;
    readKey(s, &kind);
}

void writeKey(QDataStream& s)
{
    const CurrentAuthKey& current = currentAuthKey();
    const base::AuthKeyPtr key = current.key ? current.key : base::AuthKeyPtr::create();
    s << qint64(key->id()) << key->key() << current.expiresAt << current.kind;
}

} // namespace

SecureSettingsStorage::SecureSettingsStorage()
    : SettingsStorage(QStringLiteral("settings1"))
{
    registerEntry(0x11001, readLoginPhone, writeLoginPhone);
    registerEntry(0x11002, readMessageIdCounter, writeMessageIdCounter);
    registerEntry(0x11003, readLegacyKey, nullptr);
    registerEntry(0x31003, readKeyWithKind, writeKey);
}

} // namespace cvd::config
