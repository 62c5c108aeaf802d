#pragma once

#include "tl/core/tlstream.h"

#include <QByteArrayView>

#include <optional>

namespace cvd::net {

class Request;
struct SessionData;

// Encryption of messages with the authorization key: the message key is bytes 4 to 19 of SHA-1 of
// the plaintext without its padding, and every message has its own AES-256-IGE key and IV derived
// from the authorization key and the message key. Also the checks of an incoming message.
class MessageCipher
{
public:
    // Where the key derivation starts reading the authorization key.
    static constexpr qsizetype ClientOffset = 0;
    static constexpr qsizetype ServerOffset = 8;

    enum class Check
    {
        Accepted,
        BadPacketSize,
        WrongKeyId,
        DecryptionFailed,
        BadServerSalt,
        BadSessionId,
        BadMessageSize,
        BadMessageKey,
    };

    struct Incoming
    {
        Check check = Check::BadPacketSize;
        // On acceptance: the plaintext with its read cursor at the body.
        tl::core::TLstream plaintext;
        qint64 messageId = 0;
        qint32 seqNo = 0;
    };

    static QByteArray messageKey(QByteArrayView hashed);

    // The message key, then the cipher text of the plaintext (a multiple of 16 bytes) whose first
    // hashedLength bytes the message key covers. Empty when the key is unusable.
    static std::optional<tl::core::TLstream> encrypt(QByteArrayView authKey,
                                                     const tl::core::TLstream& plaintext, qint32 hashedLength,
                                                     qsizetype offset);
    static std::optional<tl::core::TLstream> encryptRequest(QByteArrayView authKey, const Request& request);

    // Checks and decrypts a packet from the server (key id, message key, cipher text) against the
    // key and the session's identity; nowMs (Clock::elapsedMs) decides whether the server's previous
    // salt is still accepted. Every refusal is logged; nothing is read out of bounds.
    static Incoming decrypt(const tl::core::TLstream& packet, QByteArrayView authKey, qint64 keyId,
                            SessionData& data, qint64 nowMs);
};

} // namespace cvd::net
