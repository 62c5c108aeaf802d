"""The primitives of the independent reference scripts of the tests: SHA-1 from hashlib, AES
from the cryptography package, with the key and IV derivation and IGE built here over ECB."""

import hashlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def sha1(data):
    return hashlib.sha1(data).digest()


def xor(a, b):
    return bytes(p ^ q for p, q in zip(a, b))


def key_iv(auth_key, msg_key, x):
    """AES key and IV from a message key and the 256-byte key, read from offset x."""
    a = sha1(msg_key + auth_key[x:x + 32])
    b = sha1(auth_key[x + 32:x + 48] + msg_key + auth_key[x + 48:x + 64])
    c = sha1(auth_key[x + 64:x + 96] + msg_key)
    d = sha1(msg_key + auth_key[x + 96:x + 128])
    return a[0:8] + b[8:20] + c[4:16], a[8:20] + b[0:8] + c[16:20] + d[0:8]


def ige(encrypt, key, iv, data):
    ecb = Cipher(algorithms.AES(key), modes.ECB())
    block = ecb.encryptor() if encrypt else ecb.decryptor()
    prev_out, prev_in = (iv[:16], iv[16:]) if encrypt else (iv[16:], iv[:16])
    out = b""
    for i in range(0, len(data), 16):
        chunk = data[i:i + 16]
        result = xor(block.update(xor(chunk, prev_out)), prev_in)
        out += result
        prev_in, prev_out = chunk, result
    return out
