#!/usr/bin/python3
"""Writes references.rar: a tiny RAR 4 archive with stored (uncompressed)
entries, for the tests of unpacking. Debian ships no program that writes
RAR, so the few header fields the format needs are laid out here by hand.

Entries: a file in a folder ("refs\\CITY.TXT"), a file with a climbing name
("..\\up.txt") and a file whose name is in the DOS code page cp866, as old
Windows archivers stored it (no Unicode flag).

    /usr/bin/python3 tests/data/make_rar.py tests/data/references.rar
"""
import struct
import sys
import zlib

ENTRIES = [
    (b"refs\\CITY.TXT", b"city rows\r\n"),
    (b"..\\up.txt", b"climbed\r\n"),
    ("справка.txt".encode("cp866"), "по-русски\r\n".encode("cp866")),
]

DOS_TIME = (2019 - 1980) << 25 | 9 << 21 | 6 << 16 | 12 << 11  # 06.09.2019 12:00


def block(head_type, flags, body):
    """A header block: CRC16 (the low half of CRC32 over everything after
    the CRC field), type, flags, size, then the type's own fields."""
    rest = struct.pack("<BHH", head_type, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def file_block(name, data):
    fields = struct.pack(
        "<IIBIIBBHI",
        len(data),  # packed size
        len(data),  # unpacked size
        0,  # host OS: MS-DOS
        zlib.crc32(data),
        DOS_TIME,
        20,  # version needed to unpack: 2.0
        0x30,  # method: stored
        len(name),
        0x20,  # attributes: archive
    )
    return block(0x74, 0x8000, fields + name) + data  # 0x8000: data follows


def main(path):
    out = b"Rar!\x1a\x07\x00"  # marker
    out += block(0x73, 0x0000, b"\x00" * 6)  # archive header, two reserved fields
    for name, data in ENTRIES:
        out += file_block(name, data)
    out += block(0x7B, 0x4000, b"")  # end of archive
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
