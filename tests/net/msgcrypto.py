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
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from referencecrypto import ige, key_iv, sha1, xor  # noqa: E402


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
            key, iv = key_iv(bytes.fromhex(args[0]), bytes.fromhex(args[1]), int(args[2]))
            print(key.hex(), iv.hex())
        elif command == "encrypt":
            auth_key, plain, hashed, x = bytes.fromhex(args[0]), bytes.fromhex(args[1]), int(args[2]), int(args[3])
            msg_key = sha1(plain[:hashed])[4:20]
            key, iv = key_iv(auth_key, msg_key, x)
            print((msg_key + ige(True, key, iv, plain)).hex())
        elif command == "seal":
            msg_key = bytes.fromhex(args[1])
            key, iv = key_iv(bytes.fromhex(args[0]), msg_key, int(args[3]))
            print((msg_key + ige(True, key, iv, bytes.fromhex(args[2]))).hex())
        elif command == "decrypt":
            key, iv = key_iv(bytes.fromhex(args[0]), bytes.fromhex(args[1]), int(args[3]))
            print(ige(False, key, iv, bytes.fromhex(args[2])).hex())
        elif command == "unframe":
            print(unframe(bytes.fromhex(args[0])).hex())
        else:
            raise SystemExit("unknown command " + command)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
