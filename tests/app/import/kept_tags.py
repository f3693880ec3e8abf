#!/usr/bin/python3
"""MP3 files whose ID3v2 tag holds frames that the program's scan leaves unread, built by hand and
checked by mutagen, and what mutagen reads of a file.

  kept_tags.py make KIND FILE   writes the file and checks with mutagen that it reads the texts
                                that "read" prints; KIND is one of
      nodli     version 2.4: TIT2 and COMM compressed without a data length indicator, plain
                TPE1, TALB, TDRC
      unsync    version 2.4: a TIT2 of 1.5 MB with frame unsynchronisation, plain TPE1, TALB,
                COMM
      wrongdli  version 2.4: TIT2 compressed with a data length of 5 that inflates to 18 bytes,
                plain TPE1 and TALB
      v1long    version 2.3: TIT2, TPE1, TALB and COMM compressed past 1 MB (2 MB each); an
                ID3v1 block whose title, artist, album and comment fill their 30 bytes
      v22       version 2.2 with tag unsynchronisation: a TT2 of 1.5 MB, TP1, TAL, TYE, COM;
                the same ID3v1 block
  kept_tags.py read FILE        one line per field as mutagen reads it: TIT2, TPE1, TALB, TDRC,
                                COMM (the first comment's text); a text longer than 200 characters
                                as "#<length>:<sha1 of its UTF-8>"; then "version 2.N"

Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import hashlib
import os
import struct
import sys
import zlib

from mutagen.id3 import ID3

# The frames are laid out as the frame tests' files are.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "libs", "frametide"))
from stored_frames import AUDIO, frame24, packed23, syncsafe, tag, unsynchronise  # noqa: E402

V1 = {
    "title": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
    "artist": "ZYXWVUTSRQPONMLKJIHGFEDCBA9876",
    "album": "abcdefghijklmnopqrstuvwxyz4567",
    "comment": "Comment that is thirty chars!!",
}
# Latin-1 text with the bytes that unsynchronisation changes: 0xFF before 0xE4.
LONG = ("Tanz \u00ff\u00e4 " * 200000)[: 3 * (1 << 19)]


def frame22(fid: str, body: bytes) -> bytes:
    return fid.encode() + struct.pack(">I", len(body))[1:] + body


def v1_block() -> bytes:
    def field(s: str, n: int) -> bytes:
        b = s.encode("latin-1")[:n]
        return b + b" " * (n - len(b))
    for v in V1.values():
        assert len(v) == 30
    return (b"TAG" + field(V1["title"], 30) + field(V1["artist"], 30) + field(V1["album"], 30) + b"1999" +
            field(V1["comment"], 30) + bytes([17]))


def make_nodli() -> tuple:
    frames = frame24("TIT2", zlib.compress(b"\x03No DLI title"), 0x08)
    frames += frame24("TPE1", b"\x03Band")
    frames += frame24("TALB", b"\x03Album")
    frames += frame24("TDRC", b"\x031999")
    frames += frame24("COMM", zlib.compress(b"\x03eng\x00No DLI comment"), 0x08)
    return tag(4, frames) + AUDIO, {"TIT2": "No DLI title", "COMM": "No DLI comment", "TPE1": "Band"}


def make_unsync() -> tuple:
    frames = frame24("TIT2", unsynchronise(b"\x00" + LONG.encode("latin-1")), 0x02)
    frames += frame24("TPE1", b"\x03Band")
    frames += frame24("TALB", b"\x03Album")
    frames += frame24("COMM", b"\x00eng\x00Kommentar")
    return tag(4, frames) + AUDIO, {"TIT2": LONG, "COMM": "Kommentar"}


def make_wrongdli() -> tuple:
    data = b"\x03Wrong length 18!"
    data += b"x" * (18 - len(data))
    frames = frame24("TIT2", syncsafe(5) + zlib.compress(data), 0x09)
    frames += frame24("TPE1", b"\x03Band")
    frames += frame24("TALB", b"\x03Album")
    return tag(4, frames) + AUDIO, {"TIT2": data[1:].decode(), "TPE1": "Band", "TALB": "Album"}


def make_v1long() -> tuple:
    n = 2 << 20
    frames = packed23("TIT2", b"\x00" + b"t" * n)
    frames += packed23("TPE1", b"\x00" + b"a" * n)
    frames += packed23("TALB", b"\x00" + b"b" * n)
    frames += packed23("COMM", b"\x00eng\x00" + b"c" * n)
    return tag(3, frames) + AUDIO + v1_block(), {"TIT2": "t" * n, "TPE1": "a" * n, "TALB": "b" * n,
                                                   "COMM": "c" * n}


def make_v22() -> tuple:
    frames = frame22("TT2", b"\x00" + LONG.encode("latin-1"))
    frames += frame22("TP1", b"\x00Band")
    frames += frame22("TAL", b"\x00Album")
    frames += frame22("TYE", b"\x001999")
    frames += frame22("COM", b"\x00eng\x00Kommentar")
    body = unsynchronise(frames) + bytes(100)
    return (b"ID3" + bytes([2, 0, 0x80]) + syncsafe(len(body)) + body + AUDIO + v1_block(),
            {"TIT2": LONG, "TPE1": "Band", "COMM": "Kommentar"})


def shown(text: str) -> str:
    if len(text) <= 200:
        return text
    return "#%d:%s" % (len(text), hashlib.sha1(text.encode()).hexdigest())


def fields(path: str) -> list:
    t = ID3(path)
    out = []
    for key in ("TIT2", "TPE1", "TALB", "TDRC"):
        out.append((key, "/".join(str(x) for x in t[key].text) if key in t else ""))
    comments = t.getall("COMM")
    out.append(("COMM", "/".join(comments[0].text) if comments else ""))
    out.append(("version", "2.%d" % t.version[1]))
    return out


def make(kind: str, path: str) -> None:
    data, expected = {"nodli": make_nodli, "unsync": make_unsync, "wrongdli": make_wrongdli,
                      "v1long": make_v1long, "v22": make_v22}[kind]()
    open(path, "wb").write(data)
    got = dict(fields(path))
    for key, text in expected.items():
        assert got[key] == text, "%s: mutagen reads %s" % (key, shown(got[key]))


def main() -> int:
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        for key, text in fields(sys.argv[2]):
            print(key, shown(text))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
