#pragma once

#include "devserver/discovery/httpsstandin.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace cvd::devserver {

// The update feed on a loopback address: "/version.json" of the release it is given, its Ed25519
// signature "/version.json.sig" by a key pair made at construction, and the release's files under
// "/version/<a.b.c.d><path><name>", each with an injectable fault.
class UpdateFeedStandIn : public QObject
{
    Q_OBJECT

public:
    enum class Fault
    {
        None,
        NotFound,
        ExtraByte,
        Truncated,
        // Same size, one byte changed: the content no longer matches the manifest's hash.
        Corrupted,
    };

    struct File
    {
        QString path;
        QString name;
        QByteArray content;
        int permissions = 0;
        Fault fault = Fault::None;
    };

    explicit UpdateFeedStandIn(TlsIdentity identity, QObject* parent = nullptr);
    ~UpdateFeedStandIn() override;

    bool start(const QHostAddress& address, quint16 port = 0);
    QString baseUrl() const { return m_server.baseUrl(); }
    // The raw public key in hexadecimal, as the deployment settings take it.
    QString publicKeyHex() const;

    // The manifest made from a release: sizes and SHA-256 of the files as they are meant to be.
    void setRelease(const std::array<int, 4>& version, const std::array<int, 4>& backCompatibility,
                    const QList<File>& files);
    // A manifest served as given, signed like any other.
    void setManifest(const QByteArray& manifest) { m_manifest = manifest; }
    const QByteArray& manifest() const { return m_manifest; }
    // A signature that does not verify.
    void setBadSignature(bool bad) { m_badSignature = bad; }
    // Bytes served after the signature, as a feed gone wrong sends more than one.
    void setSignatureTail(const QByteArray& tail) { m_signatureTail = tail; }
    const HttpsStandIn& server() const { return m_server; }

private:
    HttpResponse handle(const HttpRequest& request);
    QByteArray sign(const QByteArray& data) const;

    HttpsStandIn m_server;
    std::shared_ptr<void> m_key;
    QByteArray m_manifest;
    QHash<QByteArray, File> m_files;
    QByteArray m_signatureTail;
    bool m_badSignature = false;
};

} // namespace cvd::devserver
