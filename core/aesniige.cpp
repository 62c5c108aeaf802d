#include "core/aesniige.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#endif

namespace cvd::crypto::aesni {

#if defined(__x86_64__)

namespace {

constexpr int MaxRounds = 14;
constexpr qsizetype BlockSize = 16;

[[gnu::target("aes")]] quint32 subWord(quint32 word)
{
    // The first lane of the key-generation assist is the S-box applied to the second lane.
    return quint32(_mm_cvtsi128_si32(_mm_aeskeygenassist_si128(_mm_set1_epi32(int(word)), 0)));
}

// The FIPS-197 key expansion, for any of the three key lengths.
[[gnu::target("aes")]] int expandKey(const unsigned char* key, qsizetype keyLength, __m128i* roundKeys)
{
    const int keyWords = int(keyLength / 4);
    const int rounds = keyWords + 6;
    quint32 words[4 * (MaxRounds + 1)];
    std::memcpy(words, key, size_t(keyLength));
    quint32 rcon = 1;
    for (int i = keyWords; i < 4 * (rounds + 1); ++i) {
        quint32 temp = words[i - 1];
        if (i % keyWords == 0) {
            temp = subWord((temp >> 8) | (temp << 24)) ^ rcon;
            rcon = (rcon << 1) ^ ((rcon & 0x80) != 0 ? 0x11b : 0);
        } else if (keyWords > 6 && i % keyWords == 4) {
            temp = subWord(temp);
        }
        words[i] = words[i - keyWords] ^ temp;
    }
    for (int r = 0; r <= rounds; ++r) {
        roundKeys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * r));
    }
    return rounds;
}

// The round keys of the equivalent inverse cipher.
[[gnu::target("aes")]] void invertKeys(__m128i* roundKeys, int rounds)
{
    std::reverse(roundKeys, roundKeys + rounds + 1);
    for (int r = 1; r < rounds; ++r) {
        roundKeys[r] = _mm_aesimc_si128(roundKeys[r]);
    }
}

template <bool Encrypt> [[gnu::target("aes")]] inline __m128i middleRound(__m128i state, __m128i key)
{
    return Encrypt ? _mm_aesenc_si128(state, key) : _mm_aesdec_si128(state, key);
}

template <bool Encrypt> [[gnu::target("aes")]] inline __m128i lastRound(__m128i state, __m128i key)
{
    return Encrypt ? _mm_aesenclast_si128(state, key) : _mm_aesdeclast_si128(state, key);
}

inline __m128i load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store(unsigned char* p, __m128i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value);
}

// IGE is out_i = F(in_i ^ out_{i-1}) ^ in_{i-1}. The chain carries t_i = in_i ^ out_{i-1} ^ k_0, the
// input of the first middle round: the last round key takes in_{i-1} ^ in_{i+1} ^ k_0 along, so that
// the last round yields t_{i+1} directly and only the AES rounds stay on the dependency chain.
template <int Rounds, bool Encrypt>
[[gnu::target("aes")]] void igeBlocks(const __m128i* roundKeys, __m128i chained, __m128i previous,
                                      const unsigned char* in, unsigned char* out, qsizetype blocks)
{
    __m128i keys[Rounds + 1];
    std::copy_n(roundKeys, Rounds + 1, keys);
    const __m128i first = keys[0];
    const __m128i last = keys[Rounds];
    __m128i before = previous;
    __m128i current = load(in);
    __m128i state = _mm_xor_si128(_mm_xor_si128(current, chained), first);
    for (qsizetype i = 0; i < blocks; ++i) {
        const __m128i next = i + 1 < blocks ? load(in + (i + 1) * BlockSize) : _mm_setzero_si128();
        const __m128i nextWhitened = _mm_xor_si128(next, first);
        const __m128i lastKey = _mm_xor_si128(_mm_xor_si128(last, before), nextWhitened);
#pragma GCC unroll 16
        for (int r = 1; r < Rounds; ++r) {
            state = middleRound<Encrypt>(state, keys[r]);
        }
        state = lastRound<Encrypt>(state, lastKey);
        store(out + i * BlockSize, _mm_xor_si128(state, nextWhitened));
        before = current;
        current = next;
    }
}

template <bool Encrypt>
[[gnu::target("aes")]] void igeWithKeys(const __m128i* keys, int rounds, __m128i chained, __m128i previous,
                                        const unsigned char* in, unsigned char* out, qsizetype blocks)
{
    switch (rounds) {
    case 10:
        igeBlocks<10, Encrypt>(keys, chained, previous, in, out, blocks);
        break;
    case 12:
        igeBlocks<12, Encrypt>(keys, chained, previous, in, out, blocks);
        break;
    default:
        igeBlocks<14, Encrypt>(keys, chained, previous, in, out, blocks);
        break;
    }
}

} // namespace

bool supported()
{
    return __builtin_cpu_supports("aes");
}

[[gnu::target("aes")]] void ige(bool encrypt, const unsigned char* key, qsizetype keyLength,
                                const unsigned char* iv, const unsigned char* in, unsigned char* out,
                                qsizetype blocks)
{
    if (blocks == 0) {
        return;
    }
    __m128i keys[MaxRounds + 1];
    const int rounds = expandKey(key, keyLength, keys);
    // The first IV half is the previous cipher block, the second the previous plain block; encryption
    // chains the former, decryption the latter.
    const __m128i cipherBefore = load(iv);
    const __m128i plainBefore = load(iv + BlockSize);
    if (encrypt) {
        igeWithKeys<true>(keys, rounds, cipherBefore, plainBefore, in, out, blocks);
    } else {
        invertKeys(keys, rounds);
        igeWithKeys<false>(keys, rounds, plainBefore, cipherBefore, in, out, blocks);
    }
}

#else

bool supported()
{
    return false;
}

void ige(bool, const unsigned char*, qsizetype, const unsigned char*, const unsigned char*, unsigned char*,
         qsizetype)
{
    Q_UNREACHABLE();
}

#endif

} // namespace cvd::crypto::aesni
