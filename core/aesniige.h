#pragma once

#include <QtGlobal>

// AES in IGE mode over the AES-NI instructions. Only the AES engine calls this, after checking the
// CPU and the arguments.
namespace cvd::crypto::aesni {

// Whether the CPU has the AES instructions (always false off x86-64).
bool supported();

// Transforms blocks * 16 bytes from in to out (which must not overlap) with a 16, 24 or 32-byte key
// and the 32-byte IV. Call only when supported().
void ige(bool encrypt, const unsigned char* key, qsizetype keyLength, const unsigned char* iv,
         const unsigned char* in, unsigned char* out, qsizetype blocks);

} // namespace cvd::crypto::aesni
