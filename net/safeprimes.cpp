/*
 * Keeps a short list of SHA-256 digests in memory and mirrors it to a file. The constructor loads
 * the list, contains() consults it, and remember() appends to it and has the whole file rewritten.
 * The primes themselves are not stored.
 */
#include "net/safeprimes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cvd::net {

namespace {

constexpr qsizetype DigestSize = 32;

QByteArray digestOf(QByteArrayView prime)
{
    return QCryptographicHash::hash(prime, QCryptographicHash::Sha256);
}

} // namespace

SafePrimes::SafePrimes(QString path)
    : m_path(std::move(path))
{
    if (m_path.isEmpty()) {
        return;
    }
    QFile file(m_path);
    // At most 8 * 32 = 256 bytes are accepted, so a larger file is turned down before it is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxKept * DigestSize) {
        return;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.size() % DigestSize != 0) {
        return;
    }
    for (qsizetype at = 0; at < bytes.size(); at += DigestSize) {
        m_digests.append(bytes.mid(at, DigestSize));
    }
}

bool SafePrimes::contains(QByteArrayView prime) const
{
    return m_digests.contains(digestOf(prime));
}

void SafePrimes::remember(QByteArrayView prime)
{
    const QByteArray digest = digestOf(prime);
    if (m_digests.contains(digest)) {
        return;
    }
    m_digests.append(digest);
    // Drops from the front, where the oldest stand: a ninth digest pushes out the first.
    while (m_digests.size() > MaxKept) {
        m_digests.removeFirst();
    }
    save();
}

void SafePrimes::save() const
{
    // The data folder is made private by the settings; without it the primes stay in memory.
    if (m_path.isEmpty() || !QFileInfo(QFileInfo(m_path).path()).isDir()) {
        return;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    for (const QByteArray& digest : m_digests) {
        file.write(digest);
    }
    // The previous file is replaced at this point, so an interrupted write leaves it as it was.
    file.commit();
}

} // namespace cvd::net
