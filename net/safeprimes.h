#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace cvd::net {

// The Diffie-Hellman primes already proven safe, kept by their SHA-256 in a small file of the data
// folder, so a later start that meets the same server group skips the primality tests. The file
// holds the digests one after the other, newest last; a file of any other shape is ignored.
class SafePrimes
{
public:
    static constexpr qsizetype MaxKept = 8;

    // An empty path keeps the primes for this process only.
    explicit SafePrimes(QString path);

    const QString& path() const { return m_path; }
    bool contains(QByteArrayView prime) const;
    void remember(QByteArrayView prime);

private:
    void save() const;

    QString m_path;
    QList<QByteArray> m_digests;
};

} // namespace cvd::net
