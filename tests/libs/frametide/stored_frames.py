#!/usr/bin/python3
"""MP3 files whose ID3v2 tag holds compressed frames, built by hand, and what such a tag holds as
stored and as mutagen reads it.

  stored_frames.py make-v23 FILE     version 2.3: a plain title, a compressed artist, 240
                                     compressed comments of 1 MB each, 20 MB of compressed private
                                     data, a compressed and grouped TXXX
  stored_frames.py make-v24 FILE     version 2.4: a plain title, a compressed artist with a data
                                     length indicator, a compressed album without one, 20 MB of
                                     compressed private data
  stored_frames.py make-v24-title FILE
                                     version 2.4: a compressed title of 20 MB, a plain artist
  stored_frames.py make-v24-utf8 FILE
                                     version 2.4: 15 text frames compressed with their data
                                     length, 1 MiB of UTF-8 (ASCII) text each when inflated
  stored_frames.py make-v24-latin1 FILE
                                     the same with Latin-1 values separated by NUL
  stored_frames.py make-v24-kept-utf8 FILE
                                     version 2.4: 10 text frames of UTF-8 that Latin-1 cannot
                                     hold, compressed with a data length of 2 MiB each (past what
                                     one frame may inflate, 20 MiB in all), a COMM, a TSSE and
                                     a TOLY of two values compressed without a data length, and a
                                     TOPE of 2 MiB in UTF-16BE with characters past U+FFFF
  stored_frames.py encodings FILE    one line per text frame as mutagen reads it: its ID, its
                                     encoding and the SHA-1 of its text
  stored_frames.py make-v24-unsync FILE
                                     version 2.4: a title of 1.5 MB with frame unsynchronisation
                                     (past what one frame may decode to), a plain artist
  stored_frames.py growth FILE       what the compressed text frames of a version 2.4 file grow by
                                     when each is re-encoded for version 2.3 (values joined by
                                     "/", Latin-1 where the text fits, else UTF-16) and
                                     compressed again with zlib's default level, in bytes
  stored_frames.py texts FILE        one line per frame as mutagen reads it: its key and the SHA-1
                                     of its text (or data)
  stored_frames.py frames FILE       the tag's frames as stored, walked by hand, one line each:
                                     ID, "c" for compressed or "-", the declared size (version 2.3)
                                     or data length indicator (version 2.4) or "-", the SHA-1 and
                                     length of the data after the additions; then a line
                                     "mutagen" and one line per frame as mutagen reads it: its
                                     key (the frame ID for binary data), then its text (up to 40
                                     characters) or its length

Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import hashlib
import struct
import sys
import zlib

from mutagen.id3 import ID3

AUDIO = (b"\xff\xfb\x90\x00" + bytes(413)) * 60


def syncsafe(n: int) -> bytes:
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsyncsafe(b: bytes) -> int:
    return (b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 | (b[3] & 0x7F)


def frame23(fid: str, body: bytes, flags: int = 0) -> bytes:
    return fid.encode() + struct.pack(">I", len(body)) + bytes([0, flags]) + body


def packed23(fid: str, data: bytes, extra: int = 0, group: bytes = b"") -> bytes:
    return frame23(fid, struct.pack(">I", len(data)) + group + zlib.compress(data), 0x80 | extra)


def frame24(fid: str, body: bytes, flags: int = 0) -> bytes:
    return fid.encode() + syncsafe(len(body)) + bytes([0, flags]) + body


def packed24(fid: str, data: bytes, indicator: bool = True) -> bytes:
    if indicator:
        return frame24(fid, syncsafe(len(data)) + zlib.compress(data), 0x09)
    return frame24(fid, zlib.compress(data), 0x08)


def tag(version: int, frames: bytes, flags: int = 0) -> bytes:
    body = frames + bytes(100)
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(body)) + body


def comment(i: int) -> bytes:
    return b"\x00eng" + f"d{i}".encode() + b"\x00" + bytes([97 + i % 26]) * ((1 << 20) - 16)


PRIVATE = b"owner\x00" + bytes(range(256)) * (20 * 4096)


def make_v23(path: str) -> None:
    frames = frame23("TIT2", b"\x00Old title")
    frames += packed23("TPE1", b"\x00Band")
    for i in range(240):
        frames += packed23("COMM", comment(i))
    frames += packed23("PRIV", PRIVATE)
    frames += packed23("TXXX", b"\x00key\x00value", 0x20, b"\x07")
    open(path, "wb").write(tag(3, frames) + AUDIO)


def make_v24(path: str) -> None:
    frames = frame24("TIT2", b"\x03Old title")
    frames += packed24("TPE1", b"\x00Band")
    frames += packed24("TALB", b"\x00Album", indicator=False)
    frames += packed24("PRIV", PRIVATE)
    open(path, "wb").write(tag(4, frames) + AUDIO)


def make_v24_title(path: str) -> None:
    frames = packed24("TIT2", b"\x00" + b"t" * (20 << 20))
    frames += frame24("TPE1", b"\x03Band")
    open(path, "wb").write(tag(4, frames) + AUDIO)


TEXT_IDS = ["TIT1", "TIT2", "TIT3", "TPE1", "TPE2", "TPE3", "TPE4", "TALB", "TCOM", "TEXT", "TOLY",
            "TOPE", "TPUB", "TCOP", "TSRC"]
MIB = 1 << 20


def make_v24_texts(path: str, latin1: bool) -> None:
    frames = b""
    for i, fid in enumerate(TEXT_IDS):
        if latin1:
            values = b"\x00".join(b"Wert %d von %s" % (k % 10, fid.encode()) for k in range(MIB // 8))
            data = b"\x00" + values[:MIB - 1]
        else:
            data = b"\x03" + (b"Text of frame %02d. " % i * MIB)[:MIB - 1]
        frames += packed24(fid, data)
    open(path, "wb").write(tag(4, frames) + AUDIO)


def make_v24_kept_utf8(path: str) -> None:
    frames = b""
    for i, fid in enumerate(TEXT_IDS[:10]):
        frames += packed24(fid, b"\x03" + ("\u0416\u0438\u0437\u043d\u044c %02d " % i).encode() * (2 * MIB // 14))
    frames += packed24("COMM", "\x03eng\x00\u20ac".encode(), indicator=False)
    frames += packed24("TSSE", b"\x03Plain", indicator=False)
    frames += packed24("TOLY", "\x03Anna\x00B\u00f6b\x00".encode(), indicator=False)
    frames += packed24("TOPE", b"\x02" + "\U0001f3b5 Lied ".encode("utf-16-be") * (2 * MIB // 16))
    open(path, "wb").write(tag(4, frames) + AUDIO)


def encodings(path: str) -> None:
    for f in ID3(path, translate=False).values():
        if hasattr(f, "encoding"):
            print(f.FrameID, int(f.encoding), hashlib.sha1("/".join(str(t) for t in f.text).encode()).hexdigest())


def unsynchronise(b: bytes) -> bytes:
    out = bytearray()
    for i, c in enumerate(b):
        out.append(c)
        if c == 0xFF and (i + 1 == len(b) or b[i + 1] >= 0xE0 or b[i + 1] == 0):
            out.append(0)
    return bytes(out)


def make_v24_unsync(path: str) -> None:
    text = ("Tanz \u00ff\u00e4 " * 200000)[: 3 * (1 << 19)].encode("latin-1")
    frames = frame24("TIT2", unsynchronise(b"\x00" + text), 0x02)
    frames += frame24("TPE1", b"\x03Band")
    open(path, "wb").write(tag(4, frames) + AUDIO)


def growth(path: str) -> None:
    data = open(path, "rb").read()
    assert data[3] == 4 and data[5] == 0
    end = 10 + unsyncsafe(data[6:10])
    pos, grown = 10, 0
    while pos + 10 <= end and data[pos] != 0:
        size = unsyncsafe(data[pos + 4:pos + 8])
        fmt = data[pos + 9]
        body = data[pos + 10:pos + 10 + size]
        pos += 10 + size
        if fmt != 0x09:
            continue
        plain = zlib.decompress(body[4:])
        enc, raw = plain[0], plain[1:]
        text = raw.decode("utf-8" if enc == 3 else "latin-1")
        values = text.split("\x00")
        while len(values) > 1 and values[-1] == "":
            values.pop()
        joined = "/".join(values)
        try:
            again = b"\x00" + joined.encode("latin-1")
        except UnicodeEncodeError:
            again = b"\x01" + joined.encode("utf-16")
        grown += 4 + len(zlib.compress(again)) - size
    print(grown)


def texts(path: str) -> None:
    for key, f in ID3(path, translate=False).items():
        payload = f.data if hasattr(f, "data") else "/".join(str(t) for t in f.text).encode()
        print(key, hashlib.sha1(payload).hexdigest())


def stored(path: str) -> None:
    data = open(path, "rb").read()
    assert data[:3] == b"ID3", "no ID3v2 tag"
    version, flags = data[3], data[5]
    assert flags == 0, "tag flags are not walked here"
    end = 10 + unsyncsafe(data[6:10])
    pos = 10
    while pos + 10 <= end and data[pos] != 0:
        fid = data[pos:pos + 4].decode("latin-1")
        size = unsyncsafe(data[pos + 4:pos + 8]) if version == 4 else struct.unpack(">I", data[pos + 4:pos + 8])[0]
        fmt = data[pos + 9]
        body = data[pos + 10:pos + 10 + size]
        pos += 10 + size
        k = 0
        declared = "-"
        if version == 3:
            compressed = bool(fmt & 0x80)
            if fmt & 0x80:
                declared = str(struct.unpack(">I", body[:4])[0])
                k += 4
            k += (1 if fmt & 0x40 else 0) + (1 if fmt & 0x20 else 0)
        else:
            compressed = bool(fmt & 0x08)
            k += (1 if fmt & 0x40 else 0) + (1 if fmt & 0x04 else 0)
            if fmt & 0x01:
                declared = str(unsyncsafe(body[k:k + 4]))
                k += 4
        rest = body[k:]
        print(fid, "c" if compressed else "-", declared, hashlib.sha1(rest).hexdigest(), len(rest))
    print("mutagen")
    for key, f in ID3(path, translate=False).items():
        if hasattr(f, "data"):
            print(f.FrameID, len(f.data))
        else:
            text = "/".join(str(t) for t in f.text)
            print(key, text if len(text) <= 40 else len(text))


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    mode, path = sys.argv[1], sys.argv[2]
    {"make-v23": make_v23, "make-v24": make_v24, "make-v24-title": make_v24_title,
     "make-v24-utf8": lambda p: make_v24_texts(p, False), "make-v24-latin1": lambda p: make_v24_texts(p, True),
     "make-v24-unsync": make_v24_unsync, "make-v24-kept-utf8": make_v24_kept_utf8, "encodings": encodings, "growth": growth, "texts": texts, "frames": stored}[mode](path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
