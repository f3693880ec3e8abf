#!/usr/bin/python3
"""A folder of sound files made by the common encoders and tagged by mutagen, and what mutagen
reads from each of them.

  scan_folder.py make DIR    writes the files into DIR
  scan_folder.py rows DIR    prints one line per file whose name is valid UTF-8, fields joined by
                             tabs: name, title, interpreter, album, composer, year, genre, seconds
                             ("*" where mutagen has no such value to compare)
  scan_folder.py ogg-pictures FILE
                             writes an Ogg Vorbis file whose comment header carries pictures
                             (METADATA_BLOCK_PICTURE, COVERART, COVERARTMIME) among other fields
  scan_folder.py genres DIR  writes MP3 files whose genre frame holds genre references as the
                             ID3v2.4 standard writes them (bare numbers, RX, CR) and a version 2.3
                             one with a bare number; prints per file: name, version, the genre
                             mutagen makes of it, the frame's text as stored
  scan_folder.py genre-lists DIR
                             writes ID3v2.4 MP3 files whose genre frame holds several values;
                             prints per file: name, the values as mutagen reads them joined by "|"
  scan_folder.py comment FILE
                             prints, as mutagen reads the Ogg file, its other fields that the
                             title's comment holds ("KEY=value" of every field with no other "="
                             whose key is none of the fields the scan files elsewhere, joined by
                             ";"), then on a second line how many picture fields it has

Debian's python3-mutagen belongs to /usr/bin/python3.
"""
import base64
import os
import subprocess
import sys
from pathlib import Path

import mutagen
from mutagen.id3 import APIC, ID3, TALB, TCOM, TCON, TDRC, TIT2, TPE1

PICTURE = b"\xff\xd8\xff\xe0" + bytes(range(256)) * 400 + b"\xff\xd9"


def run(*args: str) -> None:
    subprocess.run(list(args), check=True, stdin=subprocess.DEVNULL)


def ffmpeg(*args: str) -> None:
    run("ffmpeg", "-nostdin", "-v", "error", "-y", *args)


def id3(path: Path, version: int, title, artist, album, composer, year, genre, cover: int = 0) -> None:
    t = ID3()
    t.add(TIT2(encoding=3, text=title))
    t.add(TPE1(encoding=3, text=artist))
    t.add(TALB(encoding=3, text=album))
    t.add(TCOM(encoding=3, text=composer))
    t.add(TDRC(encoding=3, text=[year]))
    t.add(TCON(encoding=3, text=[genre]))
    if cover:
        t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover", data=PICTURE[:cover]))
    if version == 3:
        t.update_to_v23()   # TDRC becomes TYER, as a version 2.3 tag holds it
    t.save(str(path), v2_version=version)


def make(d: Path) -> None:
    d.mkdir(parents=True, exist_ok=True)
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=7", "-ar", "44100", "-c:a", "pcm_s16le",
           "-map_metadata", "-1", "-fflags", "+bitexact", str(d / "tone.wav"))
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=330:duration=5", "-ar", "22050", "-c:a", "pcm_s16le", "-f", "wav",
           str(d / "short.tmp"))
    run("lame", "--quiet", "-b", "128", str(d / "tone.wav"), str(d / "v23-cover.mp3"))
    id3(d / "v23-cover.mp3", 3, ["Erster Titel"], ["Anna", "Ben"], ["Album Eins"], ["Carl"], "2004", "(17)", 100000)
    ffmpeg("-i", str(d / "tone.wav"), "-c:a", "libmp3lame", "-b:a", "32k", "-map_metadata", "-1", str(d / "v24-cover.mp3"))
    id3(d / "v24-cover.mp3", 4, ["Zw\u00f6lf"], ["One", "Two"], ["Album Zwei"], ["C1", "C2"], "2019-05-04T10:11:12",
        "(RX)", 200000)
    run("lame", "--quiet", "-V", "5", str(d / "tone.wav"), str(d / "v23-vbr.mp3"))
    id3(d / "v23-vbr.mp3", 3, ["Cover Song"], ["Dora"], ["Album Drei"], ["Emil"], "1999", "(CR)")
    ffmpeg("-i", str(d / "short.tmp"), "-c:a", "libmp3lame", "-b:a", "8k", "-ar", "8000", "-map_metadata", "-1",
           str(d / "v24-mpeg25.mp3"))
    id3(d / "v24-mpeg25.mp3", 4, ["Leise"], ["Fritz"], ["Album Vier"], ["Gustav"], "1987", "Jazz")
    run("oggenc", "-Q", "-t", "Ogg Titel", "-a", "Hanna", "-l", "Album F\u00fcnf", "-d", "1998", "-G", "Blues",
        "-c", "COMPOSER=Ida", str(d / "tone.wav"), "-o", str(d / "vorbis.ogg"))
    ffmpeg("-i", str(d / "tone.wav"), "-c:a", "wmav2", "-metadata", "title=Wma Titel", "-metadata", "artist=Jan",
           "-metadata", "album=Album Sechs", "-metadata", "composer=Karl", "-metadata", "WM/Year=2003",
           "-metadata", "genre=Pop", str(d / "media.wma"))
    # Ten hours: the frames of a minute at 8 kbit/s, repeated.
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=220:duration=60", "-c:a", "libmp3lame", "-b:a", "8k", "-ar", "8000",
           "-f", "mp3", str(d / "minute.tmp"))
    ffmpeg("-stream_loop", "599", "-f", "mp3", "-i", str(d / "minute.tmp"), "-c", "copy", "-f", "mp3",
           str(d / "ten-hours.mp3"))
    id3(d / "ten-hours.mp3", 3, ["Zehn Stunden"], ["Lang"], ["Album Sieben"], ["Max"], "2020", "(17)")
    # A name that is not UTF-8 beside a file whose name holds U+FFFD.
    data = (d / "v23-vbr.mp3").read_bytes()
    with open(os.fsencode(str(d)) + b"/bad\xff.mp3", "wb") as f:
        f.write(data)
    (d / "ersatz\ufffd.mp3").write_bytes((d / "v24-mpeg25.mp3").read_bytes())
    for tmp in ("short.tmp", "minute.tmp"):
        (d / tmp).unlink()


# Fields the scan files into columns of their own, and the picture fields, which are no comment.
FILED = {"TITLE", "ALBUM", "TRACKNUMBER", "ARTIST", "COMPOSER", "GENRE", "DATE"}
PICTURES = {"METADATA_BLOCK_PICTURE", "COVERART", "COVERARTMIME"}


def ogg_pictures(path: Path) -> None:
    from mutagen.flac import Picture
    from mutagen.oggvorbis import OggVorbis
    wav = path.with_suffix(".wav")
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ar", "44100", "-c:a", "pcm_s16le",
           "-map_metadata", "-1", "-fflags", "+bitexact", str(wav))
    run("oggenc", "-Q", "-t", "Bilder", "-a", "Maler", str(wav), "-o", str(path))
    wav.unlink()
    pic = Picture()
    pic.type = 3
    pic.mime = "image/jpeg"
    pic.desc = "Cover"
    pic.data = PICTURE
    # A picture whose base64 text holds no "=" is a field of exactly one "=".
    while len(pic.write()) % 3:
        pic.data = pic.data[:-1]
    jpeg = PICTURE[:len(PICTURE) // 3 * 3]
    f = OggVorbis(str(path))
    f["REPLAYGAIN_TRACK_GAIN"] = ["-3.20 dB"]
    f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(pic.write()).decode("ascii")]
    f["DESCRIPTION"] = ["erste;zweite"]
    f["COVERART"] = [base64.b64encode(jpeg).decode("ascii")]
    f["COVERARTMIME"] = ["image/jpeg"]
    f.save()


def comment(path: Path) -> None:
    from mutagen.oggvorbis import OggVorbis
    fields = list(OggVorbis(str(path)).tags)
    kept = [f"{k}={v}" for k, v in fields if k.upper() not in FILED | PICTURES and "=" not in v]
    print(";".join(kept))
    print(sum(1 for k, v in fields if k.upper() in PICTURES and "=" not in v))


def genres(d: Path) -> None:
    d.mkdir(parents=True, exist_ok=True)
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "libmp3lame", "-b:a", "64k",
           "-map_metadata", "-1", str(d / "audio.tmp.mp3"))
    audio = (d / "audio.tmp.mp3").read_bytes()
    (d / "audio.tmp.mp3").unlink()
    for name, version, text in (("v24-17", 4, ["17"]), ("v24-rx", 4, ["RX"]), ("v24-cr", 4, ["CR"]),
                                ("v24-jazz", 4, ["Jazz"]), ("v24-0", 4, ["0"]), ("v23-17", 3, ["17"])):
        path = d / f"{name}.mp3"
        path.write_bytes(audio)
        t = ID3()
        t.add(TIT2(encoding=3, text=[name]))
        t.add(TCON(encoding=3, text=text))
        t.save(str(path), v2_version=version)
    for path in sorted(d.glob("*.mp3")):
        t = ID3(str(path), translate=False)
        print("\t".join([path.name, str(t.version[1]), t["TCON"].genres[0], t["TCON"].text[0]]))


def genre_lists(d: Path) -> None:
    d.mkdir(parents=True, exist_ok=True)
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "libmp3lame", "-b:a", "64k",
           "-map_metadata", "-1", str(d / "audio.tmp.mp3"))
    audio = (d / "audio.tmp.mp3").read_bytes()
    (d / "audio.tmp.mp3").unlink()
    for name, text in (("rx-17", ["RX", "17"]), ("empty-17", ["", "17"]), ("rock-17", ["Rock", "17"]),
                       ("cr-eurodisco", ["CR", "Eurodisco"]), ("rx", ["RX"])):
        path = d / f"{name}.mp3"
        path.write_bytes(audio)
        t = ID3()
        t.add(TIT2(encoding=3, text=[name]))
        t.add(TCON(encoding=3, text=text))
        t.save(str(path), v2_version=4)
    for path in sorted(d.glob("*.mp3")):
        t = ID3(str(path), translate=False)
        print("\t".join([path.name, "|".join(t["TCON"].text)]))


def first(values) -> str:
    return "/".join(str(v) for v in values) if values else ""


def row(path: Path) -> list:
    f = mutagen.File(str(path))
    secs = f.info.length
    base = path.stem
    if f.tags is None:
        return [path.name, base, "", "", "", "*", "*", f"{secs:.3f}"]
    t = f.tags
    if isinstance(t, ID3):
        get = lambda k: first(t[k].text) if k in t else ""
        year = str(t["TDRC"].text[0])[:4] if "TDRC" in t else ""
        genre = t["TCON"].genres[0] if "TCON" in t and t["TCON"].genres else ""
        vals = [get("TIT2"), get("TPE1"), get("TALB"), get("TCOM"), year, genre]
    elif path.suffix.lower() == ".wma":
        get = lambda k: str(t[k][0].value) if k in t else ""
        vals = [get("Title"), get("Author"), get("WM/AlbumTitle"), get("WM/Composer"), get("WM/Year")[:4],
                get("WM/Genre")]
    else:
        get = lambda k: t[k][0] if k in t else ""
        vals = [get("title"), get("artist"), get("album"), get("composer"), get("date")[:4], get("genre")]
    if not vals[0]:
        vals[0] = base
    return [path.name] + vals + [f"{secs:.3f}"]


def rows(d: Path) -> None:
    for name in sorted(os.listdir(os.fsencode(str(d)))):
        try:
            text = name.decode("utf-8")
        except UnicodeDecodeError:
            continue
        print("\t".join(row(d / text)))


def main() -> int:
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(Path(sys.argv[2]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "rows":
        rows(Path(sys.argv[2]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "ogg-pictures":
        ogg_pictures(Path(sys.argv[2]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "genres":
        genres(Path(sys.argv[2]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "genre-lists":
        genre_lists(Path(sys.argv[2]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "comment":
        comment(Path(sys.argv[2]))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
