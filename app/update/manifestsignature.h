#pragma once

#include <QByteArray>

namespace cvd::autoupdate {

// True when the signature is a valid Ed25519 signature of the manifest's exact bytes by the
// public key (32 raw bytes).
bool isManifestSigned(const QByteArray& manifest, const QByteArray& signature, const QByteArray& publicKey);

} // namespace cvd::autoupdate
