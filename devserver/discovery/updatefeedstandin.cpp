/*
 * Builds a signed release manifest and serves it with its signature and files. setRelease()
 * computes the manifest from the intact contents and stores the files by request target; handle()
 * applies a file's fault only while answering, so the manifest keeps describing the intact file.
 * The signature is computed per request over the manifest held at that moment, which covers one
 * set by setManifest() too. The key lives as long as the object, so the public key stays the same
 * across releases.
 */
#include "devserver/discovery/updatefeedstandin.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>

namespace cvd::devserver {

namespace {

EVP_PKEY* keyOf(const std::shared_ptr<void>& key)
{
    // Only lends the pointer; the shared_ptr keeps ownership.
    return static_cast<EVP_PKEY*>(key.get());
}

QJsonArray versionArray(const std::array<int, 4>& version)
{
    return {version[0], version[1], version[2], version[3]};
}

} // namespace

UpdateFeedStandIn::UpdateFeedStandIn(TlsIdentity identity, QObject* parent)
    : QObject(parent)
    , m_server(std::move(identity))
    , m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
            [](void* key) { EVP_PKEY_free(static_cast<EVP_PKEY*>(key)); })
{
    m_server.setHandler([this](const HttpRequest& request) { return handle(request); });
}

UpdateFeedStandIn::~UpdateFeedStandIn() = default;

bool UpdateFeedStandIn::start(const QHostAddress& address, quint16 port)
{
    return m_key && m_server.start(address, port);
}

QString UpdateFeedStandIn::publicKeyHex() const
{
    QByteArray key(32, '\0');
    // Goes in as the buffer's capacity and comes back as the key's length: 32 raw bytes give 64
    // hexadecimal digits.
    std::size_t size = std::size_t(key.size());
    if (!m_key ||
        EVP_PKEY_get_raw_public_key(keyOf(m_key), reinterpret_cast<unsigned char*>(key.data()), &size) != 1) {
        return {};
    }
    return QString::fromLatin1(key.left(qsizetype(size)).toHex());
}

void UpdateFeedStandIn::setRelease(const std::array<int, 4>& version,
                                   const std::array<int, 4>& backCompatibility, const QList<File>& files)
{
    const QByteArray folder = QStringLiteral("/version/%1.%2.%3.%4")
                                  .arg(version[0])
                                  .arg(version[1])
                                  .arg(version[2])
                                  .arg(version[3])
                                  .toUtf8();
    // Files of the previous release answer 404 from here on.
    m_files.clear();
    QJsonArray entries;
    for (const File& file : files) {
        entries.append(QJsonObject{
            {QStringLiteral("name"), file.name},
            {QStringLiteral("path"), file.path},
            {QStringLiteral("size"), qint64(file.content.size())},
            {QStringLiteral("checksum"),
             QString::fromLatin1(QCryptographicHash::hash(file.content, QCryptographicHash::Sha256).toHex())},
            {QStringLiteral("permissions"), file.permissions},
        });
        m_files.insert(folder + file.path.toUtf8() + file.name.toUtf8(), file);
    }
    m_manifest = QJsonDocument(QJsonObject{
                                   {QStringLiteral("version"), versionArray(version)},
                                   {QStringLiteral("backCompatibility"), versionArray(backCompatibility)},
                                   {QStringLiteral("files"), entries},
                               })
                     .toJson();
}

QByteArray UpdateFeedStandIn::sign(const QByteArray& data) const
{
    QByteArray signature(64, '\0');
    std::size_t size = std::size_t(signature.size());
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes internally, so no digest is named and the data is signed in one call, not in
    // updates. The signature is 64 bytes long.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, keyOf(m_key)) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()),
                       std::size_t(data.size())) != 1) {
        return {};
    }
    return signature;
}

HttpResponse UpdateFeedStandIn::handle(const HttpRequest& request)
{
    if (request.method != "GET") {
        return {404, {}, {}, false};
    }
    if (request.target == "/version.json") {
        return {200, "application/json", m_manifest, false};
    }
    if (request.target == "/version.json.sig") {
        QByteArray signature = sign(m_manifest);
        if (m_badSignature) {
            // Flipping one bit keeps the length right, so only verification can reject it.
            signature[0] = char(signature.at(0) ^ 1);
        }
        return {200, "application/octet-stream", signature + m_signatureTail, false};
    }
    const auto it = m_files.constFind(request.target);
    if (it == m_files.cend() || it->fault == Fault::NotFound) {
        return {404, {}, {}, false};
    }
    // Faults change this copy, so the stored content stays intact for later requests.
    QByteArray content = it->content;
    switch (it->fault) {
    case Fault::ExtraByte:
        content.append('x');
        break;
    case Fault::Truncated:
        // A 100-byte file goes out as 99 bytes while the manifest still says 100; an empty file
        // stays empty.
        content.chop(1);
        break;
    case Fault::Corrupted:
        if (!content.isEmpty()) {
            content[0] = char(content.at(0) ^ 1);
        }
        break;
    case Fault::None:
    case Fault::NotFound:
        break;
    }
    return {200, "application/octet-stream", content, false};
}

} // namespace cvd::devserver
