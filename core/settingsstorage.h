#pragma once

#include "core/authkey.h"
#include "core/basesettingsstorage.h"

#include <QByteArray>

namespace cvd::config {

// A local key derived from the passcode and the 48-byte salt by PBKDF2-HMAC-SHA1 (2000 iterations,
// 8 for the empty passcode). A salt of any other size is first replaced by fresh random bytes.
// Null when no random salt could be drawn.
base::AuthKeyPtr deriveLocalKey(const QByteArray& passcode, QByteArray& salt);

// A storage sealed with a passcode: magic, random filler, salt, message key and an AES-256-IGE
// cipher text of the entries.
class SettingsStorage : public BaseSettingsStorage
{
public:
    static constexpr quint32 Magic = 0x818275fb;
    static constexpr qsizetype SaltSize = 48;

    explicit SettingsStorage(const QString& name);

    // Stores the passcode and derives a new local key with a fresh salt; nothing is written.
    void setPasscode(const QByteArray& passcode);
    const QByteArray& passcode() const { return m_passcode; }

    int read(QIODevice& device) override;
    bool write(QIODevice& device) override;
    bool readEntries(QDataStream& stream) override;
    bool writeEntries(QDataStream& stream) override;

private:
    quint32 m_magic = Magic;
    QByteArray m_salt;
    QByteArray m_passcode;
    base::AuthKeyPtr m_localKey;
};

} // namespace cvd::config
