#!/usr/bin/python3
"""The titles' sound files as a real library holds them: a few hundred audio bodies encoded by lame
(MP3) and oggenc (Ogg Vorbis), a mix of bit rates, CBR and VBR; each body under many distinct files,
each file with its own tag written here by mutagen from the texts and kinds the caller gives: ID3v2.3
or ID3v2.4 for MP3 (Latin-1, UTF-8 or UTF-16 texts, half with the ratings frame, some with the
comment frame compressed, a cover first, last before the padding or alone), Vorbis comments for Ogg
(with or without a picture); covers are 50 to 500 KB. No file shares its inode with another.

  titeldateien.py BODIES SEED MIN MAX JOBS < LIST

LIST holds one line per file, tab-separated: title id, body number, path, ID3 version (3 or 4; 0
for Ogg), UTF-16 (0/1), a flag (0/1: MP3 the comment frame compressed, Ogg the picture's base64
text without "=" at its end), cover ("-", "vorn", "hinten", "allein"), then
title, artist, album, composer, year, genre, comment and track. The path's extension (.mp3 or .ogg)
says the encoder; the body number (any number >= 0) picks the body, made once into BODIES as
bodyNNN.mp3 or bodyNNN.ogg with MIN to MAX seconds of audio. Files are written by JOBS processes.
Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import base64
import io
import math
import os
import random
import subprocess
import sys
import struct
import time
import zlib
from multiprocessing import Pool
from pathlib import Path

from mutagen.flac import Picture
from mutagen.id3 import APIC, COMM, ID3, TALB, TCOM, TCON, TDRC, TIT2, TPE1, TRCK, TXXX, TextFrame
from mutagen.oggvorbis import OggVorbis

MP3 = [["-b", "128"], ["-b", "192"], ["-b", "96"], ["-V", "2"], ["-V", "5"], ["--abr", "160"]]
OGG = [["-q", "3"], ["-q", "5"], ["-q", "1"], ["-b", "128", "--managed"]]


class XZQX(TextFrame):
    """The program's ratings frame: version, "~", then name;letter;value per rating, tab-separated."""


def make_body(args) -> None:
    bodies, seed, k, ext, lo, hi = args
    target = Path(bodies) / f"body{k:03d}.{ext}"
    if target.exists():
        return
    rng = random.Random(seed * 100_003 + k)
    secs = round(rng.uniform(lo, hi), 2)
    freq = rng.randint(110, 880)
    wav = subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-t", "wav", "-", "synth", str(secs),
                          "sine", str(freq), "pinknoise", "vol", "0.5"], check=True, capture_output=True).stdout
    tmp = target.with_name(target.name + f".bau-{os.getpid()}")
    if ext == "mp3":
        cmd = ["lame", "--quiet", *MP3[k % len(MP3)], "-", str(tmp)]
    else:
        cmd = ["oggenc", "-Q", *OGG[k % len(OGG)], "-o", str(tmp), "-"]
    subprocess.run(cmd, input=wav, check=True)
    os.replace(tmp, target)


def cover(i: int, rng: random.Random) -> bytes:
    size = int(50_000 * math.exp(rng.uniform(0, math.log(10))))   # 50 to 500 KB, more small than large
    return b"\xff\xd8\xff\xe0" + rng.randbytes(size - 4)


def syncsafe(n: int) -> bytes:
    return bytes((n >> s) & 0x7F for s in (21, 14, 7, 0))


def unsyncsafe(b: bytes) -> int:
    return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]


def rearrange(data: bytes, cover_first: bool, compress: bool) -> bytes:
    """The tag mutagen wrote, with its picture frame moved to the front and its comment frame
    zlib-compressed where asked; the tag keeps its size (padding fills the difference)."""
    version, size = data[3], unsyncsafe(data[6:10])
    end, pos, frames = 10 + size, 10, []
    while pos + 10 <= end and data[pos] != 0:
        fid = data[pos:pos + 4]
        n = unsyncsafe(data[pos + 4:pos + 8]) if version == 4 else struct.unpack(">I", data[pos + 4:pos + 8])[0]
        frames.append([fid, bytearray(data[pos + 8:pos + 10]), data[pos + 10:pos + 10 + n]])
        pos += 10 + n
    if cover_first:
        frames.sort(key=lambda f: f[0] != b"APIC")
    out = b""
    for fid, flags, body in frames:
        if compress and fid == b"COMM":
            if version == 4:   # compressed, with the data length indicator
                flags[1] |= 0x08 | 0x01
                body = syncsafe(len(body)) + zlib.compress(body)
            else:
                flags[1] |= 0x80
                body = struct.pack(">I", len(body)) + zlib.compress(body)
        n = syncsafe(len(body)) if version == 4 else struct.pack(">I", len(body))
        out += fid + n + bytes(flags) + body
    assert len(out) <= size
    return data[:10] + out + b"\0" * (size - len(out)) + data[end:]


def tagged_mp3(body: bytes, i: int, row: dict, rng: random.Random) -> bytes:
    enc = 1 if row["utf16"] else (0 if row["version"] == 3 else 3)
    if enc == 0 and any(ord(c) > 255 for c in "".join(row["texts"].values())):
        enc = 1   # ID3v2.3 knows Latin-1 and UTF-16 only
    t = row["texts"]
    tag = ID3()
    if row["cover"] != "allein":
        tag.add(TIT2(encoding=enc, text=[t["title"]]))
        tag.add(TPE1(encoding=enc, text=[t["artist"]]))
        tag.add(TALB(encoding=enc, text=[t["album"]]))
        tag.add(TCOM(encoding=enc, text=[t["composer"]]))
        tag.add(TDRC(encoding=enc, text=[t["year"]]))
        tag.add(TCON(encoding=enc, text=[t["genre"]]))
        tag.add(TRCK(encoding=enc, text=[t["track"]]))
        tag.add(COMM(encoding=enc, lang="deu", desc="", text=[t["comment"]]))
        tag.add(TXXX(encoding=enc, desc="MusicBrainz Album Id", text=[f"{i:08x}-album"]))
        if i % 2 == 1:
            ratings = "\t".join(f"{n};{c};{rng.randint(0, 10)}" for n, c in
                                [("Vorrang", "A"), ("Def2", "B"), ("Def3", "C"), ("Def4", "D"), ("Def5", "E")])
            tag.add(XZQX(encoding=0, text=["3.1~" + ratings]))
    if row["cover"] != "-":
        tag.add(APIC(encoding=enc, mime="image/jpeg", type=3, desc="Cover", data=cover(i, rng)))
    if row["version"] == 3:
        tag.update_to_v23()   # the year as TYER, as ID3v2.3 knows it
    f = io.BytesIO(body)
    tag.save(f, v2_version=row["version"])
    data = f.getvalue()
    if row["cover"] == "vorn" or row["compressed"]:
        data = rearrange(data, row["cover"] == "vorn", row["compressed"])
    return data


def tagged_ogg(body: bytes, i: int, row: dict, rng: random.Random) -> bytes:
    t = row["texts"]
    f = io.BytesIO(body)
    ogg = OggVorbis(f)
    ogg["TITLE"] = t["title"]
    ogg["ARTIST"] = t["artist"]
    ogg["ALBUM"] = t["album"]
    ogg["COMPOSER"] = t["composer"]
    ogg["DATE"] = t["year"]
    ogg["GENRE"] = t["genre"]
    ogg["TRACKNUMBER"] = t["track"]
    ogg["COMMENT"] = t["comment"]
    if row["cover"] != "-":
        p = Picture()
        p.type, p.mime, p.desc, p.data = 3, "image/jpeg", "Cover", cover(i, rng)
        # Both endings of the base64 text occur: with "==" and with no "=" at all.
        want = 0 if row["compressed"] else 1
        while len(p.write()) % 3 != want:
            p.data = p.data[:-1]
        ogg["METADATA_BLOCK_PICTURE"] = base64.b64encode(p.write()).decode("ascii")
    f.seek(0)
    ogg.save(f)
    return f.getvalue()


_bodies = {}


def write_files(args) -> int:
    bodies, seed, rows = args
    for i, k, path, row in rows:
        p = Path(path)
        ext = p.suffix[1:]
        key = (k, ext)
        if key not in _bodies:
            _bodies[key] = (Path(bodies) / f"body{k:03d}.{ext}").read_bytes()
        rng = random.Random(seed * 1_000_003 + i)
        data = (tagged_mp3 if ext == "mp3" else tagged_ogg)(_bodies[key], i, row, rng)
        p.parent.mkdir(parents=True, exist_ok=True)
        with open(p, "wb") as out:
            out.write(data)
    return len(rows)


def main() -> int:
    if len(sys.argv) != 6:
        print(__doc__)
        return 2
    bodies, seed, lo, hi, jobs = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
    rows = []
    for line in sys.stdin:
        f = line.rstrip("\n").split("\t")
        if len(f) != 15:
            print(f"bad list line: {line!r}", file=sys.stderr)
            return 2
        texts = dict(zip(["title", "artist", "album", "composer", "year", "genre", "comment", "track"], f[7:]))
        row = {"version": int(f[3]), "utf16": f[4] == "1", "compressed": f[5] == "1", "cover": f[6], "texts": texts}
        rows.append((int(f[0]), int(f[1]), f[2], row))
    Path(bodies).mkdir(parents=True, exist_ok=True)
    start = time.monotonic()
    needed = sorted({(k, Path(p).suffix[1:]) for _, k, p, _ in rows})
    with Pool(jobs) as pool:
        pool.map(make_body, [(bodies, seed, k, ext, lo, hi) for k, ext in needed], chunksize=1)
        encoded = time.monotonic()
        chunk = 500
        parts = [(bodies, seed, rows[n:n + chunk]) for n in range(0, len(rows), chunk)]
        done = sum(pool.imap_unordered(write_files, parts))
    end = time.monotonic()
    print(f"bench data: {len(needed)} bodies encoded in {encoded - start:.1f} s, {done} files tagged and written "
          f"in {end - encoded:.1f} s by {jobs} processes", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
