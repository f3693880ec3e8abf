#!/usr/bin/env bash
# The titles' sound files of the shared benchmark fixture, as an outside reader sees them: one file
# per title, none sharing its inode with another, MP3 and Ogg among them, and each file's own tag:
# mutagen reads a title that ends in the id of the file's name (none where the tag holds a cover
# alone), the ID3 versions 2.3 and 2.4 both occur, MP3 and Ogg files hold covers of 50 to 500 KB,
# and files over the same body differ.
#   titeldateien-test.sh <benchdaten binary>
set -euo pipefail
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
QUILVAREN_BENCH_DATA="$ordner" "$1" --titles 60 --log 100 --files >"$ordner/ausgabe"
titel=$(sed -n 2p "$ordner/ausgabe")
/usr/bin/python3 - "$titel" <<'PY'
import glob, hashlib, os, re, sys
import mutagen
from mutagen.id3 import ID3

files = sorted(glob.glob(os.path.join(sys.argv[1], "ordner*", "titel*")))
assert len(files) == 60, f"{len(files)} files"
inodes = {os.stat(f).st_ino for f in files}
assert len(inodes) == 60, f"{60 - len(inodes)} files share an inode"
assert all(os.stat(f).st_nlink == 1 for f in files), "hard links"
hashes = {hashlib.sha1(open(f, "rb").read()).hexdigest() for f in files}
assert len(hashes) == 60, "files with the same content"
kinds, versions, covers = set(), set(), set()
for f in files:
    i = int(re.search(r"titel(\d+)\.", f).group(1))
    m = mutagen.File(f)
    assert m is not None, f"{f}: not read"
    kinds.add(type(m).__name__)
    if f.endswith(".mp3"):
        tag = ID3(f)
        versions.add(tag.version[1])
        title = str(tag["TIT2"]) if "TIT2" in tag else None
        pics = [len(p.data) for p in tag.getall("APIC")]
        assert title is not None or pics, f"{f}: no title"
    else:
        title = m["title"][0]
        pics = [len(p) * 3 // 4 for p in m.get("metadata_block_picture", [])]
    assert title is None or re.fullmatch(rf".+ {i}", title), f"{f}: title {title!r}"
    assert 5 <= m.info.length <= 21, f"{f}: {m.info.length} s"
    for p in pics:
        assert 50_000 <= p <= 520_000, f"{f}: cover {pics}"
        covers.add(type(m).__name__)
assert kinds == {"MP3", "OggVorbis"}, kinds
assert versions == {3, 4}, versions
assert covers == {"MP3", "OggVorbis"}, covers
PY
echo "title files ok"
