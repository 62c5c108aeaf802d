#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The two engines behind aesIgeEncrypt/aesIgeDecrypt: OpenSSL's block cipher called once per block,
// and the AES instructions of x86 CPUs, chosen at run time.
namespace cvd::crypto {

enum class AesEngine
{
    Evp,
    AesNi,
};

// Whether this CPU runs the AesNi engine.
bool aesNiAvailable();

// The engine aesIgeEncrypt/aesIgeDecrypt use here.
AesEngine preferredAesEngine();

// AES in IGE mode with the given engine, with the contract of aesIgeEncrypt/aesIgeDecrypt. Empty
// when the engine is not available.
std::optional<QByteArray> aesIge(AesEngine engine, bool encrypt, QByteArrayView key, QByteArrayView iv,
                                 QByteArrayView data);

} // namespace cvd::crypto
