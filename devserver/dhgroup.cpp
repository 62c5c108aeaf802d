/*
 * Holds the group's modulus as hex text and decodes it into raw bytes for the key exchange.
 */
#include "devserver/dhgroup.h"

namespace cvd::devserver {

namespace {

// Ten rows of 48 digits and one of 32 make 512 hex digits, so 256 bytes. fromHex skips characters
// that are not hex digits, so a slip here changes the number without any error.
constexpr const char* PrimeHex = "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD1"
                                 "29024E088A67CC74020BBEA63B139B22514A08798E3404DD"
                                 "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245"
                                 "E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
                                 "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3D"
                                 "C2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
                                 "83655D23DCA3AD961C62F356208552BB9ED529077096966D"
                                 "670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
                                 "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9"
                                 "DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
                                 "15728E5A8AACAA68FFFFFFFFFFFFFFFF";

} // namespace

QByteArray DhGroup::prime()
{
    // Decoded anew on each call; the caller owns the array.
    return QByteArray::fromHex(PrimeHex);
}

} // namespace cvd::devserver
