#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>

namespace cvd::base {

// A 256-byte key with its 64-bit id (digest bytes 12..19 of its SHA-1, little-endian); id 0 means no key.
class AuthKey : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype KeySize = 256;

    AuthKey();
    // Takes the key and computes its id; a key of any other size gives the empty key.
    explicit AuthKey(const QByteArray& key);
    // Takes the key with a known id; a key of any other size gives the empty key.
    AuthKey(const QByteArray& key, quint64 id);

    const QByteArray& key() const { return m_key; }
    quint64 id() const { return m_id; }

    static quint64 idOf(const QByteArray& key);

private:
    QByteArray m_key;
    quint64 m_id = 0;
};

using AuthKeyPtr = QSharedPointer<AuthKey>;

// Registers AuthKeyPtr as "base::AuthKeyPtr" for queued signals between threads.
void registerAuthKeyMetaType();

} // namespace cvd::base

Q_DECLARE_METATYPE(cvd::base::AuthKeyPtr)
