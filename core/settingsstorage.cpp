#include "core/settingsstorage.h"

#include "core/applog.h"
#include "core/crypto.h"
#include "core/logcategories.h"
#include "core/randomutils.h"

#include <QBuffer>
#include <QFileDevice>
#include <QtEndian>

namespace cvd::config {

namespace {

constexpr QDataStream::Version FileStreamVersion = QDataStream::Qt_5_6;
// The entries stream keeps the encodings it was written with.
constexpr QDataStream::Version EntriesStreamVersion = QDataStream::Qt_6_4;
constexpr int PasscodeIterations = 2000;
constexpr int EmptyPasscodeIterations = 8;
constexpr qsizetype MessageKeySize = 16;
constexpr qsizetype KeyOffset = 8;
constexpr int MinFiller = 50;
constexpr int FillerSpread = 100;

bool deviceFailed(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && file->error() != QFileDevice::NoError;
}

} // namespace

base::AuthKeyPtr deriveLocalKey(const QByteArray& passcode, QByteArray& salt)
{
    if (salt.size() != SettingsStorage::SaltSize) {
        salt.resize(SettingsStorage::SaltSize);
        if (!randomBytes(salt.data(), int(salt.size()))) {
            salt.clear();
            return {};
        }
    }
    const int iterations = passcode.isEmpty() ? EmptyPasscodeIterations : PasscodeIterations;
    const QByteArray key = crypto::pbkdf2HmacSha1(passcode, salt, iterations, int(base::AuthKey::KeySize));
    if (key.isEmpty()) {
        return {};
    }
    return base::AuthKeyPtr::create(key);
}

SettingsStorage::SettingsStorage(const QString& name)
    : BaseSettingsStorage(name)
{
    m_localKey = deriveLocalKey(m_passcode, m_salt);
}

void SettingsStorage::setPasscode(const QByteArray& passcode)
{
    m_salt.clear();
    m_passcode = passcode;
    m_localKey = deriveLocalKey(m_passcode, m_salt);
}

int SettingsStorage::read(QIODevice& device)
{
    char magic[4];
    const qint64 magicRead = device.read(magic, sizeof(magic));
    if (magicRead < 0 || deviceFailed(device)) {
        return Unreadable;
    }
    if (magicRead < qint64(sizeof(magic)) || qFromLittleEndian<quint32>(magic) != m_magic) {
        log(logcat::Settings, LogLevel::Error, 0, "bad magic number");
        return Damaged;
    }

    QDataStream in(&device);
    in.setVersion(FileStreamVersion);
    quint8 fillerLength = 0;
    in >> fillerLength;
    if (in.skipRawData(fillerLength) != fillerLength) {
        return deviceFailed(device) ? Unreadable : Damaged;
    }
    QByteArray salt;
    in >> salt;
    if (deviceFailed(device)) {
        return Unreadable;
    }
    if (in.status() == QDataStream::Ok && salt.size() != SaltSize) {
        return Damaged;
    }
    QByteArray messageKey(MessageKeySize, '\0');
    QByteArray cipher;
    in.readRawData(messageKey.data(), int(messageKey.size()));
    in >> cipher;
    if (deviceFailed(device)) {
        return Unreadable;
    }
    if (in.status() != QDataStream::Ok) {
        log(logcat::Settings, LogLevel::Error, 0,
            QStringLiteral("bad data s status (%1)").arg(int(in.status())));
        return Damaged;
    }
    if (cipher.isEmpty() || cipher.size() % crypto::AesBlockSize != 0) {
        return Damaged;
    }

    const base::AuthKeyPtr localKey = deriveLocalKey(m_passcode, salt);
    if (!localKey) {
        return Damaged;
    }
    const crypto::AesKeyIv keyIv = crypto::deriveAesKeyIv(localKey->key(), messageKey, KeyOffset);
    std::optional<QByteArray> plain = crypto::aesIgeDecrypt(keyIv.key, keyIv.iv, cipher);
    if (!plain) {
        return Damaged;
    }
    // A size below that of the size field itself is a sealed empty storage, not damage.
    const qint32 size = qFromLittleEndian<qint32>(plain->constData());
    if (size <= 0 || size > plain->size()) {
        log(logcat::Settings, LogLevel::Error, 0, "bad data size, seems bad pass");
        return BadPasscode;
    }
    plain->truncate(size);
    if (crypto::sha1(*plain).left(MessageKeySize) != messageKey) {
        return BadPasscode;
    }

    QDataStream entries(*plain);
    entries.setVersion(EntriesStreamVersion);
    entries.skipRawData(sizeof(qint32));
    return readEntries(entries) ? Loaded : Damaged;
}

bool SettingsStorage::write(QIODevice& device)
{
    char magic[4];
    qToLittleEndian(m_magic, magic);
    if (device.write(magic, sizeof(magic)) != qint64(sizeof(magic))) {
        log(logcat::Settings, LogLevel::Error, 0, "failed to write magic number");
        log(logcat::Settings, LogLevel::Warn, 0, "failed to save settings storage");
        return false;
    }
    QDataStream out(&device);
    out.setVersion(FileStreamVersion);

    QByteArray plain(sizeof(qint32), '\0');
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::ReadWrite);
        buffer.seek(sizeof(qint32));
        QDataStream entries(&buffer);
        entries.setVersion(EntriesStreamVersion);
        if (!writeEntries(entries) || entries.status() != QDataStream::Ok) {
            log(logcat::Settings, LogLevel::Warn, 0, "failed to save settings storage");
            return false;
        }
    }

    const std::optional<qint32> random = randomPositiveInt();
    QByteArray filler;
    if (random) {
        filler.resize(*random % FillerSpread + MinFiller);
    }
    if (!random || !randomBytes(filler.data(), int(filler.size())) || !m_localKey) {
        log(logcat::Settings, LogLevel::Warn, 0, "failed to save settings storage");
        return false;
    }

    qToLittleEndian(qint32(plain.size()), plain.data());
    const QByteArray messageKey = crypto::sha1(plain).left(MessageKeySize);
    const qsizetype padding =
        (crypto::AesBlockSize - plain.size() % crypto::AesBlockSize) % crypto::AesBlockSize;
    plain.append(padding, '\0');
    const crypto::AesKeyIv keyIv = crypto::deriveAesKeyIv(m_localKey->key(), messageKey, KeyOffset);
    const std::optional<QByteArray> cipher = crypto::aesIgeEncrypt(keyIv.key, keyIv.iv, plain);
    if (messageKey.size() != MessageKeySize || !cipher) {
        log(logcat::Settings, LogLevel::Warn, 0, "failed to save settings storage");
        return false;
    }

    out << quint8(filler.size());
    out.writeRawData(filler.constData(), int(filler.size()));
    out << m_salt;
    out.writeRawData(messageKey.constData(), int(messageKey.size()));
    out << *cipher;
    if (out.status() != QDataStream::Ok) {
        log(logcat::Settings, LogLevel::Error, 0,
            QStringLiteral("bad data s status (%1)").arg(int(out.status())));
        log(logcat::Settings, LogLevel::Warn, 0, "failed to save settings storage");
        return false;
    }
    return true;
}

bool SettingsStorage::readEntries(QDataStream& stream)
{
    while (!stream.atEnd() && stream.status() == QDataStream::Ok) {
        qint16 number = 0;
        quint16 version = 0;
        stream >> number >> version;
        const auto it = entries().constFind(SettingsKey{number, version});
        if (it == entries().cend()) {
            log(logcat::Settings, LogLevel::Error, 0,
                QStringLiteral("bad hdr [0x%1:%2]")
                    .arg(quint16(number), 2, 16, QLatin1Char('0'))
                    .arg(version));
            return false;
        }
        it->reader(stream);
    }
    return true;
}

bool SettingsStorage::writeEntries(QDataStream& stream)
{
    for (auto it = entries().cbegin(); it != entries().cend(); ++it) {
        if (it->writer) {
            stream << it.key().number << it.key().version;
            it->writer(stream);
        }
    }
    return true;
}

} // namespace cvd::config
