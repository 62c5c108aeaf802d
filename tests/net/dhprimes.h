#pragma once

#include <QByteArray>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <memory>

// Numbers for the checks of the Diffie-Hellman parameters, made with OpenSSL's own big numbers.
namespace dhprimes {

struct BnFree
{
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

inline QByteArray bytes(const BIGNUM* bn, int size = 256)
{
    QByteArray out(size, '\0');
    BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), size);
    return out;
}

inline Bn number(const QByteArray& bigEndian)
{
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bigEndian.constData()), int(bigEndian.size()),
                        nullptr));
}

// The 2048-bit safe prime of the named finite-field group "ffdhe2048", as OpenSSL knows it.
inline QByteArray ffdhe2048()
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr);
    EVP_PKEY* key = nullptr;
    BIGNUM* p = nullptr;
    char group[] = "ffdhe2048";
    const OSSL_PARAM params[] = {OSSL_PARAM_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
                                 OSSL_PARAM_END};
    if (ctx && EVP_PKEY_paramgen_init(ctx) == 1 && EVP_PKEY_CTX_set_params(ctx, params) == 1 &&
        EVP_PKEY_paramgen(ctx, &key) == 1) {
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_FFC_P, &p);
    }
    const QByteArray out = p ? bytes(p) : QByteArray();
    BN_free(p);
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(ctx);
    return out;
}

// The 1536-bit safe prime of RFC 3526, in the given number of bytes.
inline QByteArray group5(int size)
{
    Bn p(BN_get_rfc3526_prime_1536(nullptr));
    return bytes(p.get(), size);
}

// A random 2048-bit prime p whose (p - 1) / 2 is odd and not prime. p is 7 modulo 8, as the back
// end's own prime is, so that its default generator 2 is accepted and only the proof refuses p.
inline QByteArray unsafePrime()
{
    static const QByteArray prime = [] {
        Bn p(BN_new());
        Bn half(BN_new());
        Bn eight(BN_new());
        Bn seven(BN_new());
        BN_set_word(eight.get(), 8);
        BN_set_word(seven.get(), 7);
        BN_CTX* ctx = BN_CTX_new();
        QByteArray out;
        while (out.isEmpty()) {
            BN_generate_prime_ex2(p.get(), 2048, 0, eight.get(), seven.get(), nullptr, ctx);
            BN_rshift1(half.get(), p.get());
            if (BN_check_prime(half.get(), ctx, nullptr) == 0) {
                out = bytes(p.get());
            }
        }
        BN_CTX_free(ctx);
        return out;
    }();
    return prime;
}

// 2q + 1 for a random 2047-bit prime q where 2q + 1 is not prime and not a multiple of 3.
inline QByteArray compositeAboveTwicePrime()
{
    static const QByteArray number = [] {
        Bn q(BN_new());
        Bn p(BN_new());
        Bn three(BN_new());
        Bn two(BN_new());
        BN_set_word(three.get(), 3);
        BN_set_word(two.get(), 2);
        BN_CTX* ctx = BN_CTX_new();
        QByteArray out;
        while (out.isEmpty()) {
            BN_generate_prime_ex2(q.get(), 2047, 0, three.get(), two.get(), nullptr, ctx);
            BN_lshift1(p.get(), q.get());
            BN_add_word(p.get(), 1);
            if (BN_check_prime(p.get(), ctx, nullptr) == 0) {
                out = bytes(p.get());
            }
        }
        BN_CTX_free(ctx);
        return out;
    }();
    return number;
}

// 2q + 1 of 2048 bits for q the product of two primes of about 1024 bits, where no prime below 2048
// divides q or 2q + 1: only the primality tests themselves refuse it.
inline QByteArray compositeHalfWithoutSmallFactors()
{
    static const QByteArray number = [] {
        Bn a(BN_new());
        Bn b(BN_new());
        Bn q(BN_new());
        Bn p(BN_new());
        BN_CTX* ctx = BN_CTX_new();
        QByteArray out;
        while (out.isEmpty()) {
            BN_generate_prime_ex2(a.get(), 1023, 0, nullptr, nullptr, nullptr, ctx);
            BN_generate_prime_ex2(b.get(), 1024, 0, nullptr, nullptr, nullptr, ctx);
            BN_mul(q.get(), a.get(), b.get(), ctx);
            BN_lshift1(p.get(), q.get());
            BN_add_word(p.get(), 1);
            bool smallFactor = BN_num_bits(p.get()) != 2048;
            for (BN_ULONG r = 3; r < 2048 && !smallFactor; r += 2) {
                smallFactor = BN_mod_word(p.get(), r) == 0;
            }
            if (!smallFactor) {
                out = bytes(p.get());
            }
        }
        BN_CTX_free(ctx);
        return out;
    }();
    return number;
}

// prime + delta, or 2^(2048 - 64) + delta when prime is empty, in 256 bytes.
inline QByteArray offset(const QByteArray& prime, int delta)
{
    Bn value(BN_new());
    if (prime.isEmpty()) {
        BN_set_bit(value.get(), 2048 - 64);
    } else {
        value = number(prime);
    }
    Bn step(BN_new());
    BN_set_word(step.get(), static_cast<BN_ULONG>(delta < 0 ? -delta : delta));
    if (delta < 0) {
        BN_sub(value.get(), value.get(), step.get());
    } else {
        BN_add(value.get(), value.get(), step.get());
    }
    return bytes(value.get());
}

// prime - 2^(2048 - 64) + delta.
inline QByteArray upperBound(const QByteArray& prime, int delta)
{
    Bn value = number(prime);
    Bn bound(BN_new());
    BN_set_bit(bound.get(), 2048 - 64);
    BN_sub(value.get(), value.get(), bound.get());
    return offset(bytes(value.get()), delta);
}

} // namespace dhprimes
