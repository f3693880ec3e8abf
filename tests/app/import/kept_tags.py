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
      year_nodli, year_wrongdli, year_encrypted, year_big
                version 2.4: plain TIT2 and TPE1, and a TDRC compressed without a data length
                ("1977"), with a wrong one ("1966"), encrypted, or compressed past 1 MB ("1977"
                followed by 2 MB of blanks)
      tdor      version 2.4: TDOR "1970" compressed without a data length
      people    version 2.4: TIPL and TMCL compressed without a data length
      people_dli
                the same, compressed with their data length
      texts     version 2.4: UTF-8 texts compressed without a data length: a TIT2 that fits
                Latin-1, a TALB and a COMM that do not, a TPE1 of 2 MB past the bound
      ratings   version 2.4: the ratings frame XZQX (all 9) compressed without a data length
      title_encrypted
                version 2.4: an encrypted TIT2, a plain TPE1
      nodli_v1  version 2.4: TIT2 "Real v2 title" compressed without a data length; an ID3v1
                block titled "Old v1 title"
  kept_tags.py frames FILE      one line per frame as mutagen reads it (ID3(path, translate=False)):
                                its ID, its text encoding (or "-"), its text cut to 40 characters;
                                a frame mutagen cannot read (encrypted, unknown) as "? - ID";
                                the ID3v1 block left out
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
from stored_frames import AUDIO, frame24, packed23, packed24, syncsafe, tag, unsynchronise  # noqa: E402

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


def v1_titled(title: str) -> bytes:
    block = bytearray(v1_block())
    block[3:33] = title.encode("latin-1").ljust(30, b"\0")
    return bytes(block)


TITLE = frame24("TIT2", b"\x03Year title") + frame24("TPE1", b"\x03Band")
RATINGS = "1.0~" + "\t".join("%s;%s;9" % (f, f) for f in ("Vorrang", "Def2", "Def3", "Def4", "Def5"))


def nodli(fid: str, data: bytes) -> bytes:
    return frame24(fid, zlib.compress(data), 0x08)


def make_year(how: str) -> tuple:
    if how == "nodli":
        year = nodli("TDRC", b"\x031977")
    elif how == "wrongdli":
        year = frame24("TDRC", syncsafe(2) + zlib.compress(b"\x031966"), 0x09)
    elif how == "encrypted":
        year = frame24("TDRC", b"\x80" + bytes(range(16)), 0x04)
    else:
        data = b"\x031977" + b" " * (2 << 20)
        year = frame24("TDRC", syncsafe(len(data)) + zlib.compress(data), 0x09)
    return tag(4, TITLE + year) + AUDIO, {"TIT2": "Year title", "TPE1": "Band"}


def make_tdor() -> tuple:
    return tag(4, TITLE + nodli("TDOR", b"\x031970")) + AUDIO, {"TIT2": "Year title"}


def make_people(dli: bool) -> tuple:
    pack = (lambda fid, data: packed24(fid, data)) if dli else nodli
    frames = TITLE + pack("TIPL", b"\x03producer\x00Anna\x00") + pack("TMCL", b"\x03guitar\x00B\xc3\xb6b")
    return tag(4, frames) + AUDIO, {"TIT2": "Year title"}


LONG_UTF8 = "\u0416\u0438\u0437\u043d\u044c " * ((2 << 20) // 12)


def make_texts() -> tuple:
    frames = nodli("TIT2", "\x03Gr\u00fc\u00dfe aus K\u00f6ln".encode())
    frames += nodli("TALB", "\x03\u041f\u0440\u0438\u0432\u0435\u0442 \u20ac".encode())
    frames += nodli("COMM", "\x03eng\x00\u0416\u0438\u0437\u043d\u044c".encode())
    data = b"\x03" + LONG_UTF8.encode()
    frames += frame24("TPE1", syncsafe(len(data)) + zlib.compress(data), 0x09)
    return tag(4, frames) + AUDIO, {"TIT2": "Gr\u00fc\u00dfe aus K\u00f6ln", "TPE1": LONG_UTF8,
                                     "COMM": "\u0416\u0438\u0437\u043d\u044c"}


def make_ratings() -> tuple:
    return tag(4, TITLE + nodli("XZQX", b"\x00" + RATINGS.encode())) + AUDIO, {"TIT2": "Year title"}


def make_title_encrypted() -> tuple:
    frames = frame24("TIT2", b"\x80" + bytes(range(16)), 0x04) + frame24("TPE1", b"\x03Band")
    return tag(4, frames) + AUDIO, {"TPE1": "Band"}


def make_nodli_v1() -> tuple:
    frames = nodli("TIT2", b"\x03Real v2 title") + frame24("TPE1", b"\x03Band")
    return tag(4, frames) + AUDIO + v1_titled("Old v1 title"), {"TIT2": "Real v2 title"}


def frame_lines(path: str) -> list:
    t = ID3(path, translate=False, load_v1=False)
    out = []
    for f in t.values():
        if hasattr(f, "people"):
            out.append("%s %d %s" % (f.FrameID, int(f.encoding), "/".join(":".join(p) for p in f.people)[:40]))
        elif hasattr(f, "text") and hasattr(f, "encoding"):
            out.append("%s %d %s" % (f.FrameID, int(f.encoding), "/".join(str(x) for x in f.text)[:40]))
        else:
            out.append("%s - %s" % (f.FrameID, getattr(f, "data", b"")[:40]))
    out += ["? - %s" % raw[:4].decode("latin-1") for raw in t.unknown_frames]
    return out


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
                      "v1long": make_v1long, "v22": make_v22,
                      "year_nodli": lambda: make_year("nodli"), "year_wrongdli": lambda: make_year("wrongdli"),
                      "year_encrypted": lambda: make_year("encrypted"), "year_big": lambda: make_year("big"),
                      "tdor": make_tdor, "people": lambda: make_people(False), "people_dli": lambda: make_people(True),
                      "texts": make_texts, "ratings": make_ratings, "nodli_v1": make_nodli_v1,
                      "title_encrypted": make_title_encrypted}[kind]()
    open(path, "wb").write(data)
    got = dict(fields(path))
    for key, text in expected.items():
        assert got[key] == text, "%s: mutagen reads %s" % (key, shown(got[key]))


def main() -> int:
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "frames":
        for line in frame_lines(sys.argv[2]):
            print(line)
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        for key, text in fields(sys.argv[2]):
            print(key, shown(text))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
