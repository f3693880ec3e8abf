#!/usr/bin/python3
"""The titles' sound files as a real library holds them: a few hundred audio bodies encoded by lame
(MP3) and oggenc (Ogg Vorbis), a mix of bit rates, CBR and VBR; each body under many distinct files,
each file with its own tag written here by mutagen: ID3v2.3 or ID3v2.4 for MP3 (every third file with
UTF-16 texts, half with the ratings frame), Vorbis comments for Ogg, and a cover of 50 to 500 KB in
every tenth file. No file shares its inode with another.

  titeldateien.py BODIES SEED MIN MAX JOBS < LIST

LIST holds one line per file: "<title id>\t<body number>\t<path>". The path's extension (.mp3 or
.ogg) says the encoder; the body number (any number >= 0) picks the body, made once into BODIES as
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
import time
from multiprocessing import Pool
from pathlib import Path

from mutagen.flac import Picture
from mutagen.id3 import APIC, COMM, ID3, TALB, TCOM, TCON, TDRC, TIT2, TPE1, TRCK, TXXX, TextFrame
from mutagen.oggvorbis import OggVorbis

MP3 = [["-b", "128"], ["-b", "192"], ["-b", "96"], ["-V", "2"], ["-V", "5"], ["--abr", "160"]]
OGG = [["-q", "3"], ["-q", "5"], ["-q", "1"], ["-b", "128", "--managed"]]
FOREIGN = ["Ωδή", "Песня", "夜の歌", "Żółć", "Čaj", "Ðiều"]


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


def texts(i: int, count: int) -> dict:
    foreign = FOREIGN[i % len(FOREIGN)] if i % 3 == 0 else ""
    return {
        "title": f"Titel {i} {foreign}".rstrip(),
        "artist": f"Interpret {i % max(1, count // 7)}" + (" Музыка" if i % 13 == 0 else ""),
        "album": f"Album {i % max(1, count // 12)}",
        "composer": f"Komponist {i % max(1, count // 30)}",
        "year": str(1960 + i % 60),
        "genre": ["(17)", "Rock", "Jazz", f"Stil {i % 40}"][i % 4],
        "track": f"{1 + i % 12}/12",
        "comment": f"Kommentar {i}",
    }


def cover(i: int, rng: random.Random):
    if i % 10 != 7:
        return None
    size = int(50_000 * math.exp(rng.uniform(0, math.log(10))))   # 50 to 500 KB, more small than large
    return b"\xff\xd8\xff\xe0" + rng.randbytes(size - 4)


def tagged_mp3(body: bytes, i: int, count: int, rng: random.Random) -> bytes:
    t, enc = texts(i, count), (1 if i % 3 == 0 else 3)
    if i % 2 == 0:
        enc = 1 if i % 3 == 0 else 0   # ID3v2.3 knows Latin-1 and UTF-16 only
        if enc == 0 and any(ord(c) > 255 for c in "".join(t.values())):
            enc = 1
    tag = ID3()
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
    pic = cover(i, rng)
    if pic:
        tag.add(APIC(encoding=enc, mime="image/jpeg", type=3, desc="Cover", data=pic))
    f = io.BytesIO(body)
    tag.save(f, v2_version=3 if i % 2 == 0 else 4)
    return f.getvalue()


def tagged_ogg(body: bytes, i: int, count: int, rng: random.Random) -> bytes:
    t = texts(i, count)
    f = io.BytesIO(body)
    ogg = OggVorbis(f)
    ogg["TITLE"] = t["title"]
    ogg["ARTIST"] = t["artist"]
    ogg["ALBUM"] = t["album"]
    ogg["COMPOSER"] = t["composer"]
    ogg["DATE"] = t["year"]
    ogg["GENRE"] = t["genre"]
    ogg["TRACKNUMBER"] = t["track"].split("/")[0]
    ogg["COMMENT"] = t["comment"]
    pic = cover(i, rng)
    if pic:
        p = Picture()
        p.type, p.mime, p.desc, p.data = 3, "image/jpeg", "Cover", pic
        ogg["METADATA_BLOCK_PICTURE"] = base64.b64encode(p.write()).decode("ascii")
    f.seek(0)
    ogg.save(f)
    return f.getvalue()


_bodies = {}


def write_files(args) -> int:
    bodies, seed, count, rows = args
    for i, k, path in rows:
        p = Path(path)
        ext = p.suffix[1:]
        key = (k, ext)
        if key not in _bodies:
            _bodies[key] = (Path(bodies) / f"body{k:03d}.{ext}").read_bytes()
        rng = random.Random(seed * 1_000_003 + i)
        data = (tagged_mp3 if ext == "mp3" else tagged_ogg)(_bodies[key], i, count, rng)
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
        i, k, path = line.rstrip("\n").split("\t", 2)
        rows.append((int(i), int(k), path))
    Path(bodies).mkdir(parents=True, exist_ok=True)
    start = time.monotonic()
    needed = sorted({(k, Path(p).suffix[1:]) for _, k, p in rows})
    with Pool(jobs) as pool:
        pool.map(make_body, [(bodies, seed, k, ext, lo, hi) for k, ext in needed], chunksize=1)
        encoded = time.monotonic()
        chunk = 500
        parts = [(bodies, seed, len(rows), rows[n:n + chunk]) for n in range(0, len(rows), chunk)]
        done = sum(pool.imap_unordered(write_files, parts))
    end = time.monotonic()
    print(f"bench data: {len(needed)} bodies encoded in {encoded - start:.1f} s, {done} files tagged and written "
          f"in {end - encoded:.1f} s by {jobs} processes", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
