#!/usr/bin/python3
"""MP3 files as a real library holds them: audio bodies encoded by lame, each under many files
with their own ID3v2.4 tag written by mutagen (UTF-8 and UTF-16 texts, several values, a cover of
50 to 500 KB).

  mp3_v24.py DIR SEED COUNT    writes datei00000.mp3 ... into DIR, then DIR/.fertig

Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import random
import subprocess
import sys
from pathlib import Path

from mutagen.id3 import APIC, COMM, ID3, TALB, TCOM, TCON, TDRC, TIPL, TIT2, TPE1, TRCK, TXXX

BODIES = 40
SETTINGS = [["-b", "128"], ["-b", "192"], ["-b", "64"], ["-V", "2"], ["-V", "5"], ["--abr", "160"]]


def body(d: Path, k: int, rng: random.Random) -> bytes:
    wav, mp3 = d / f"body{k}.wav", d / f"body{k}.mp3"
    secs = rng.randint(5, 20)
    freq = rng.randint(110, 880)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"sine=frequency={freq}:duration={secs}", "-ar", "44100", "-ac", "2", "-c:a", "pcm_s16le",
                    "-map_metadata", "-1", str(wav)], check=True)
    subprocess.run(["lame", "--quiet", *SETTINGS[k % len(SETTINGS)], str(wav), str(mp3)], check=True)
    data = mp3.read_bytes()
    wav.unlink()
    mp3.unlink()
    return data


def tag(path: Path, i: int, rng: random.Random) -> None:
    enc = 1 if i % 3 == 0 else 3   # every third file in UTF-16
    t = ID3()
    t.add(TIT2(encoding=enc, text=[f"Titel {i} \u00e4\u00f6\u00fc"]))
    t.add(TPE1(encoding=enc, text=[f"Interpret {i % 97}", f"Gast {i % 13} \u65e5\u672c"]))
    t.add(TALB(encoding=enc, text=[f"Album {i % 211}"]))
    t.add(TCOM(encoding=enc, text=[f"Komponist {i % 53}"]))
    t.add(TDRC(encoding=enc, text=[f"{1960 + i % 60}-0{1 + i % 9}-1{i % 10}"]))
    t.add(TCON(encoding=enc, text=[f"({i % 148})"]))
    t.add(TRCK(encoding=enc, text=[f"{1 + i % 12}/12"]))
    t.add(COMM(encoding=enc, lang="deu", desc="", text=[f"Kommentar {i}"]))
    t.add(TXXX(encoding=enc, desc="MusicBrainz Album Id", text=[f"{i:08x}-album"]))
    t.add(TIPL(encoding=enc, people=[["producer", f"P{i % 7}"], ["mix", f"M{i % 5}"]]))
    cover = rng.randint(50_000, 500_000)
    t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover", data=b"\xff\xd8\xff\xe0" + rng.randbytes(cover)))
    t.save(str(path), v2_version=4)


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    d, seed, count = Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    d.mkdir(parents=True, exist_ok=True)
    rng = random.Random(seed)
    bodies = [body(d, k, rng) for k in range(min(BODIES, count))]
    for i in range(count):
        path = d / f"datei{i:05d}.mp3"
        path.write_bytes(bodies[i % len(bodies)])
        tag(path, i, rng)
    (d / ".fertig").write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
