#!/usr/bin/env python3
"""Independent reader and writer of the sealed settings file, for the tests.

seal <file> <passcode> <salt hex> <filler hex> <entries hex> [size]
    writes a sealed file whose plain text holds the given entries; a size given replaces the
    plain text's size field (a size of 1 to 3 seals an empty file whose size field is cut).
open <file> <passcode>
    prints the hex of the entries in the file's plain text, or exits 1 with a reason.
"""

import hashlib
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from referencecrypto import ige, key_iv  # noqa: E402

MAGIC = bytes.fromhex("fb758281")


def local_key(passcode, salt):
    iterations = 2000 if passcode else 8
    return hashlib.pbkdf2_hmac("sha1", passcode, salt, iterations, 256)


def byte_array(data):
    return struct.pack(">I", len(data)) + data


def seal(path, passcode, salt, filler, entries, size=None):
    if size is None:
        size = 4 + len(entries)
    plain = struct.pack("<i", size) + entries
    msg_key = hashlib.sha1(plain[:max(size, 0)]).digest()[:16]
    plain += bytes((-len(plain)) % 16)
    key, iv = key_iv(local_key(passcode, salt), msg_key, 8)
    with open(path, "wb") as f:
        f.write(MAGIC + bytes([len(filler)]) + filler + byte_array(salt) + msg_key +
                byte_array(ige(True, key, iv, plain)))


def take_array(data, pos):
    (length,) = struct.unpack_from(">I", data, pos)
    return data[pos + 4:pos + 4 + length], pos + 4 + length


def open_sealed(path, passcode):
    data = open(path, "rb").read()
    if data[:4] != MAGIC:
        sys.exit("bad magic")
    pos = 5 + data[4]
    salt, pos = take_array(data, pos)
    msg_key, pos = data[pos:pos + 16], pos + 16
    cipher, pos = take_array(data, pos)
    if len(salt) != 48 or len(cipher) % 16 or pos != len(data):
        sys.exit("bad layout")
    key, iv = key_iv(local_key(passcode, salt), msg_key, 8)
    plain = ige(False, key, iv, cipher)
    (size,) = struct.unpack_from("<i", plain)
    if not 1 <= size <= len(plain) or hashlib.sha1(plain[:size]).digest()[:16] != msg_key:
        sys.exit("bad passcode")
    print(plain[4:size].hex())


def main(args):
    if args[0] == "seal":
        size = int(args[6]) if len(args) > 6 else None
        seal(args[1], args[2].encode(), bytes.fromhex(args[3]), bytes.fromhex(args[4]), bytes.fromhex(args[5]),
             size)
    elif args[0] == "open":
        open_sealed(args[1], args[2].encode())
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main(sys.argv[1:])
