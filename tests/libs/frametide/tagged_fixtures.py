#!/usr/bin/python3
"""Sound files tagged by common tools, and what mutagen reads from them.

  tagged_fixtures.py make DIR        writes into DIR:
      v24.mp3  ffmpeg's MP3, tagged by mutagen as ID3v2.4 (UTF-8 texts, a picture, people lists)
      v22.mp3  the same audio behind an ID3v2.2 tag built here (mutagen writes no v2.2)
  tagged_fixtures.py compare A B     exits 0 when mutagen reads the same frames from both files,
                                     else prints the differences and exits 1.

Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import hashlib
import struct
import subprocess
import sys
from pathlib import Path

from mutagen.id3 import (APIC, COMM, ID3, PRIV, TALB, TCOM, TCON, TDOR, TDRC, TIPL, TIT2, TMCL,
                         TPE1, TPE2, TPOS, TRCK, TSOP, TXXX, UFID, USLT, POPM)

# A tiny JPEG-like picture: the bytes matter, not whether they decode.
PICTURE = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 3 + b"\xff\xd9"
# The program's own ratings frame: written by Frametide, not part of the comparison.
OWN_FRAMES = {"XZQX"}


def audio(path: Path) -> None:
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                    "-c:a", "libmp3lame", "-b:a", "128k", "-map_metadata", "-1", "-id3v2_version", "0",
                    "-write_id3v1", "0", "-write_xing", "0", str(path)], check=True)


def v24(path: Path) -> None:
    audio(path)
    t = ID3()
    t.add(TIT2(encoding=3, text=["Gr\u00fc\u00dfe aus K\u00f6ln"]))
    t.add(TPE1(encoding=3, text=["One", "Two \u65e5\u672c"]))
    t.add(TPE2(encoding=3, text=["Band"]))
    t.add(TALB(encoding=3, text=["Album"]))
    t.add(TCOM(encoding=3, text=["Composer"]))
    t.add(TCON(encoding=3, text=["Rock"]))
    t.add(TRCK(encoding=3, text=["3/12"]))
    t.add(TPOS(encoding=3, text=["1/2"]))
    # A date without a time: version 2.3 has no seconds, and TagLib and mutagen write the time of
    # TYER, TDAT and TIME differently ("10:20" and "10:20:00").
    t.add(TDRC(encoding=3, text=["2004-05-06"]))
    t.add(TDOR(encoding=3, text=["1999"]))
    t.add(TSOP(encoding=3, text=["Sort, The"]))
    t.add(TIPL(encoding=3, people=[["producer", "P"], ["mix", "M"]]))
    t.add(TMCL(encoding=3, people=[["guitar", "G\u00e4"]]))
    t.add(COMM(encoding=3, lang="eng", desc="", text=["Kommentar \u00e4"]))
    t.add(COMM(encoding=3, lang="deu", desc="Notiz", text=["zweiter"]))
    t.add(TXXX(encoding=3, desc="MusicBrainz Album Id", text=["abc-123"]))
    t.add(USLT(encoding=3, lang="eng", desc="", text="Line one\nLine two"))
    t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover \u00e4", data=PICTURE))
    t.add(UFID(owner="http://musicbrainz.org", data=b"track-id"))
    t.add(PRIV(owner="other.program", data=b"\x00\x01\xff\x00"))
    t.add(POPM(email="a@b", rating=128, count=3))
    t.save(str(path), v2_version=4)


def frame22(fid: str, body: bytes) -> bytes:
    return fid.encode() + struct.pack(">I", len(body))[1:] + body


def latin1(text: str) -> bytes:
    return b"\x00" + text.encode("latin-1")


def v22(path: Path) -> None:
    raw = path.with_suffix(".raw.mp3")
    audio(raw)
    frames = b"".join([
        frame22("TT2", latin1("Title \u00e4")),
        frame22("TP1", b"\x01" + "Artist \u65e5".encode("utf-16")),
        frame22("TAL", latin1("Album")),
        frame22("TYE", latin1("1999")),
        frame22("TRK", latin1("3/12")),
        frame22("TCO", latin1("(17)")),
        frame22("TCM", latin1("Composer")),
        frame22("COM", b"\x00eng\x00comment"),
        frame22("TXX", b"\x00key\x00value"),
        frame22("ULT", b"\x00eng\x00lyrics"),
        frame22("PIC", b"\x00JPG\x03cover\x00" + PICTURE),
    ])
    body = frames + bytes(64)
    size = len(body)
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    path.write_bytes(b"ID3\x02\x00\x00" + syncsafe + body + raw.read_bytes())
    raw.unlink()


def frames(path: str) -> dict:
    """Every frame mutagen reads, in its own v2.4 form, as comparable text."""
    tag = ID3(path)
    out = {}
    for key, frame in tag.items():
        if frame.FrameID in OWN_FRAMES:
            continue
        if frame.FrameID in ("TIPL", "TMCL"):
            # Version 2.3 has one list of people (IPLS): both lists become one.
            out.setdefault("people", []).extend(map(tuple, frame.people))
            continue
        data = getattr(frame, "data", None)
        if frame.FrameID.startswith("T") and frame.FrameID != "TXXX":
            # Version 2.3 holds one text per frame: several values are joined by "/".
            out[key] = repr("/".join(str(t) for t in frame.text))
            continue
        out[key] = repr(frame._pprint()) if data is None else repr((frame._pprint(), hashlib.sha1(data).hexdigest()))
    if "people" in out:
        out["people"] = repr(sorted(out["people"]))
    return out


def compare(a: str, b: str) -> int:
    fa, fb = frames(a), frames(b)
    bad = 0
    for key in sorted(set(fa) | set(fb)):
        if fa.get(key) != fb.get(key):
            print(f"{key}: {fa.get(key)!r} != {fb.get(key)!r}")
            bad += 1
    print(f"{len(fa)} frames of {a} compared, {bad} differ")
    return 1 if bad else 0


def main() -> int:
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        d = Path(sys.argv[2])
        d.mkdir(parents=True, exist_ok=True)
        v24(d / "v24.mp3")
        v22(d / "v22.mp3")
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
