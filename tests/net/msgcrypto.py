#!/usr/bin/env python3
"""Independent reference of the message encryption, for the tests: hashlib for SHA-1 and the
cryptography package for AES (IGE built here over ECB). Reads one command per line on stdin and
writes one line of lower-case hex per command:

  derive AUTHKEY MSGKEY OFFSET          -> AESKEY IV
  encrypt AUTHKEY PLAINTEXT HASHED OFFSET -> MSGKEY+CIPHERTEXT
  seal AUTHKEY MSGKEY PLAINTEXT OFFSET  -> MSGKEY+CIPHERTEXT, under the given message key
  decrypt AUTHKEY MSGKEY CIPHERTEXT OFFSET -> PLAINTEXT
  unframe WIRE                           -> PAYLOAD (the mask removed from the length and key id)
"""
import hashlib
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def sha1(data):
    return hashlib.sha1(data).digest()


def derive(auth_key, msg_key, x):
    a = sha1(msg_key + auth_key[x:x + 32])
    b = sha1(auth_key[x + 32:x + 48] + msg_key + auth_key[x + 48:x + 64])
    c = sha1(auth_key[x + 64:x + 96] + msg_key)
    d = sha1(msg_key + auth_key[x + 96:x + 128])
    return a[0:8] + b[8:20] + c[4:16], a[8:20] + b[0:8] + c[16:20] + d[0:8]


def xor(a, b):
    return bytes(p ^ q for p, q in zip(a, b))


def ige(key, iv, data, encrypt):
    ecb = Cipher(algorithms.AES(key), modes.ECB())
    block = ecb.encryptor() if encrypt else ecb.decryptor()
    prev_cipher, prev_plain = (iv[:16], iv[16:]) if encrypt else (iv[16:], iv[:16])
    out = b""
    for i in range(0, len(data), 16):
        chunk = data[i:i + 16]
        result = xor(block.update(xor(chunk, prev_cipher)), prev_plain)
        prev_cipher, prev_plain = result, chunk
        out += result
    return out


def unframe(wire):
    mask = wire[:4]
    first = wire[4] ^ mask[0]
    header = 1 if first != 0x7f else 4
    units = first if header == 1 else int.from_bytes(xor(wire[4:8], mask), "little") >> 8
    masked = wire[4:4 + header + 8]
    clear = bytes(b ^ mask[i % 4] for i, b in enumerate(masked))
    payload = clear[header:] + wire[4 + header + 8:]
    assert len(payload) == units * 4, "length field does not match the payload"
    return payload


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command, args = words[0], words[1:]
        if command == "derive":
            key, iv = derive(bytes.fromhex(args[0]), bytes.fromhex(args[1]), int(args[2]))
            print(key.hex(), iv.hex())
        elif command == "encrypt":
            auth_key, plain, hashed, x = bytes.fromhex(args[0]), bytes.fromhex(args[1]), int(args[2]), int(args[3])
            msg_key = sha1(plain[:hashed])[4:20]
            key, iv = derive(auth_key, msg_key, x)
            print((msg_key + ige(key, iv, plain, True)).hex())
        elif command == "seal":
            msg_key = bytes.fromhex(args[1])
            key, iv = derive(bytes.fromhex(args[0]), msg_key, int(args[3]))
            print((msg_key + ige(key, iv, bytes.fromhex(args[2]), True)).hex())
        elif command == "decrypt":
            key, iv = derive(bytes.fromhex(args[0]), bytes.fromhex(args[1]), int(args[3]))
            print(ige(key, iv, bytes.fromhex(args[2]), False).hex())
        elif command == "unframe":
            print(unframe(bytes.fromhex(args[0])).hex())
        else:
            raise SystemExit("unknown command " + command)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
