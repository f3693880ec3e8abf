#!/usr/bin/python3
"""MP3 files with ID3v2.3 tags written by mutagen, one folder per layout of the tag, so that tag
reading can be timed layout by layout on otherwise alike files:

  cover-first    the cover (APIC, 50 to 500 KB), then the texts, then padding
  cover-last     the texts, then the cover, then padding (as mutagen writes a tag)
  cover-alone    only the cover, then padding
  no-cover       only the texts, then padding
  compressed     the texts, the title frame compressed (zlib, flag 0x80), then padding
  padding-512k   the texts, then 512 KB of padding (as a tagger leaves room to grow)
  padding-2m     the texts, then 2 MB of padding

  mp3_layouts.py DIR SEED COUNT    writes DIR/<layout>/datei00000.mp3 ... (COUNT files a layout),
                                   then DIR/.fertig

mutagen writes every tag; where it has no word for a layout (a frame order, compression) the
frames it wrote are rearranged here, and mutagen reads each file back before it counts as made.
Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import random
import struct
import subprocess
import sys
import zlib
from pathlib import Path

from mutagen.id3 import APIC, COMM, ID3, TALB, TCOM, TCON, TDRC, TIT2, TPE1, TRCK

LAYOUTS = ["cover-first", "cover-last", "cover-alone", "no-cover", "compressed", "padding-512k", "padding-2m"]
PADDING = {"padding-512k": 512 << 10, "padding-2m": 2 << 20}
BODIES = 20
SETTINGS = [["-b", "128"], ["-b", "192"], ["-V", "2"], ["-V", "5"]]


def body(d: Path, k: int, rng: random.Random) -> bytes:
    wav, mp3 = d / f"body{k}.wav", d / f"body{k}.mp3"
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"sine=frequency={rng.randint(110, 880)}:duration={rng.randint(5, 20)}", "-ar", "44100",
                    "-ac", "2", "-c:a", "pcm_s16le", "-map_metadata", "-1", str(wav)], check=True)
    subprocess.run(["lame", "--quiet", *SETTINGS[k % len(SETTINGS)], str(wav), str(mp3)], check=True)
    data = mp3.read_bytes()
    wav.unlink()
    mp3.unlink()
    return data


def frames_of(path: Path):
    """The header, the frames (id, flags, body) and the padding length of a version 2.3 tag."""
    data = path.read_bytes()
    assert data[:3] == b"ID3" and data[3] == 3, path
    size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    tag = data[10:10 + size]
    frames, i = [], 0
    while i + 10 <= len(tag) and tag[i] != 0:
        fid, n, flags = struct.unpack(">4sIH", tag[i:i + 10])
        frames.append((fid, flags, tag[i + 10:i + 10 + n]))
        i += 10 + n
    return data[:10], frames, len(tag) - i, data[10 + size:]


def rewrite(path: Path, frames, padding: int, audio: bytes) -> None:
    out = b"".join(struct.pack(">4sIH", fid, len(b), flags) + b for fid, flags, b in frames) + bytes(padding)
    n = len(out)
    header = b"ID3\x03\x00\x00" + bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
    path.write_bytes(header + out + audio)


def tag(path: Path, i: int, layout: str, rng: random.Random) -> None:
    enc = 1 if i % 3 == 0 else 0   # every third file in UTF-16
    t = ID3()
    if layout != "cover-alone":
        t.add(TIT2(encoding=enc, text=[f"Titel {i} " + ("\u00e4\u00f6\u00fc" if enc else "aou")]))
        t.add(TPE1(encoding=enc, text=[f"Interpret {i % 97}"]))
        t.add(TALB(encoding=enc, text=[f"Album {i % 211}"]))
        t.add(TCOM(encoding=enc, text=[f"Komponist {i % 53}"]))
        t.add(TDRC(encoding=enc, text=[f"{1960 + i % 60}"]))
        t.add(TCON(encoding=enc, text=[f"({i % 148})"]))
        t.add(TRCK(encoding=enc, text=[f"{1 + i % 12}/12"]))
        t.add(COMM(encoding=enc, lang="deu", desc="", text=[f"Kommentar {i}"]))
    if layout.startswith("cover"):
        cover = rng.randint(50_000, 500_000)
        t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="Cover", data=b"\xff\xd8\xff\xe0" + rng.randbytes(cover)))
    t.update_to_v23()
    if layout in PADDING:
        t.save(str(path), v2_version=3, padding=lambda info: PADDING[layout])
    else:
        t.save(str(path), v2_version=3)
    if layout == "cover-first":
        _, frames, padding, audio = frames_of(path)
        frames.sort(key=lambda f: f[0] != b"APIC")
        rewrite(path, frames, padding, audio)
    elif layout == "compressed":
        _, frames, padding, audio = frames_of(path)
        # The title padded out, so that it is worth compressing, as a tool that compresses does.
        fid, flags, b = frames[0]
        assert fid == b"TIT2"
        plain = b + (b"\x00\x00" if enc else b"\x00") * 200
        frames[0] = (fid, flags | 0x80, struct.pack(">I", len(plain)) + zlib.compress(plain))
        rewrite(path, frames, padding, audio)
    check = ID3(str(path))
    assert check.version[:2] == (2, 3), path
    if layout != "cover-alone":
        assert str(check["TIT2"].text[0]).startswith(f"Titel {i} "), path
    if layout.startswith("cover"):
        assert len(check.getall("APIC")) == 1, path
    if layout in PADDING:
        _, _, padding, _ = frames_of(path)
        assert padding == PADDING[layout], path


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    d, seed, count = Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    d.mkdir(parents=True, exist_ok=True)
    bodies = [body(d, k, rng) for k in range(min(BODIES, count))]
    for layout in LAYOUTS:
        (d / layout).mkdir(exist_ok=True)
        for i in range(count):
            path = d / layout / f"datei{i:05d}.mp3"
            path.write_bytes(bodies[i % len(bodies)])
            tag(path, i, layout, rng)
    (d / ".fertig").write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
