#!/usr/bin/python3
"""Writes references.rar: a tiny RAR 4 archive with stored (uncompressed)
entries, for the tests of unpacking. Debian ships no program that writes
RAR, so the few header fields the format needs are laid out here by hand.

Entries: a file in a folder ("refs\\CITY.TXT"), a file with a climbing name
("..\\up.txt") and a file whose name is in the DOS code page cp866, as old
Windows archivers stored it (no Unicode flag).

    /usr/bin/python3 tests/data/make_rar.py tests/data/references.rar

The tests make variants of it as they run:

    --rar5          the same entries in the RAR 5 layout (names in UTF-8,
                    folders with "/")
    --wrong-crc N   entry N (from 0) carries a data CRC32 that is not the
                    one of its bytes, the headers' own CRCs stay right
"""
import argparse
import struct
import zlib

ENTRIES = [
    (b"refs\\CITY.TXT", b"city rows\r\n"),
    (b"..\\up.txt", b"climbed\r\n"),
    ("справка.txt".encode("cp866"), "по-русски\r\n".encode("cp866")),
]

ENTRIES_RAR5 = [
    (b"refs/CITY.TXT", b"city rows\r\n"),
    (b"../up.txt", b"climbed\r\n"),
    ("справка.txt".encode("utf-8"), "по-русски\r\n".encode("cp866")),
]

DOS_TIME = (2019 - 1980) << 25 | 9 << 21 | 6 << 16 | 12 << 11  # 06.09.2019 12:00


def data_crc(data, wrong):
    crc = zlib.crc32(data)
    return crc ^ 0x5A5A5A5A if wrong else crc


def block(head_type, flags, body):
    """A header block: CRC16 (the low half of CRC32 over everything after
    the CRC field), type, flags, size, then the type's own fields."""
    rest = struct.pack("<BHH", head_type, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def file_block(name, data, wrong):
    fields = struct.pack(
        "<IIBIIBBHI",
        len(data),  # packed size
        len(data),  # unpacked size
        0,  # host OS: MS-DOS
        data_crc(data, wrong),
        DOS_TIME,
        20,  # version needed to unpack: 2.0
        0x30,  # method: stored
        len(name),
        0x20,  # attributes: archive
    )
    return block(0x74, 0x8000, fields + name) + data  # 0x8000: data follows


def rar4(wrong):
    out = b"Rar!\x1a\x07\x00"  # marker
    out += block(0x73, 0x0000, b"\x00" * 6)  # archive header, two reserved fields
    for i, (name, data) in enumerate(ENTRIES):
        out += file_block(name, data, i == wrong)
    out += block(0x7B, 0x4000, b"")  # end of archive
    return out


def vint(n):
    """RAR 5's variable-length number: seven bits a byte, low bits first."""
    out = b""
    while True:
        low = n & 0x7F
        n >>= 7
        if not n:
            return out + bytes([low])
        out += bytes([low | 0x80])


def header5(head_type, flags, body, data_size=None):
    """A RAR 5 header: CRC32 of the size and everything after it, the size,
    type, flags, the data size when data follows (flag 0x0002), the body."""
    fields = vint(head_type) + vint(flags)
    if data_size is not None:
        fields += vint(data_size)
    fields += body
    size = vint(len(fields))
    return struct.pack("<I", zlib.crc32(size + fields)) + size + fields


def file_header5(name, data, wrong):
    body = (
        vint(0x0004)  # file flags: data CRC32 present
        + vint(len(data))  # unpacked size
        + vint(0x20)  # attributes: archive
        + struct.pack("<I", data_crc(data, wrong))
        + vint(0)  # compression: version 0, stored
        + vint(0)  # host OS: Windows
        + vint(len(name))
        + name
    )
    return header5(2, 0x0002, body, len(data)) + data


def rar5(wrong):
    out = b"Rar!\x1a\x07\x01\x00"  # signature
    out += header5(1, 0, vint(0))  # main archive header, no archive flags
    for i, (name, data) in enumerate(ENTRIES_RAR5):
        out += file_header5(name, data, i == wrong)
    out += header5(5, 0, vint(0))  # end of archive
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("path")
    parser.add_argument("--rar5", action="store_true")
    parser.add_argument("--wrong-crc", type=int, default=-1)
    args = parser.parse_args()
    out = rar5(args.wrong_crc) if args.rar5 else rar4(args.wrong_crc)
    with open(args.path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
