#!/usr/bin/env bash
# Makes short MP3, MPG, OGG, WMA and WAV files with Debian's encoders, tags them through ffmpeg's
# metadata options, and checks that tagread reports the title, artist, album and year that
# ffprobe reads, and a duration within one second of ffprobe's.
# usage: tagread_vs_ffprobe.sh TAGREAD
set -euo pipefail
tagread=$1
[ -x "$tagread" ] || { echo "no tagread at $tagread"; exit 1; }
for tool in ffmpeg ffprobe sox lame oggenc; do
  command -v $tool >/dev/null || { echo "missing $tool"; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

title="Grüße – Tîtle"
artist="Ärzte & Co"
album="Album: Nr. 1"
ff() { ffmpeg -nostdin -v error -y "$@"; }
meta=(-metadata "title=$title" -metadata "artist=$artist" -metadata "album=$album")

sox -n -b 16 -r 44100 -c 2 tone.wav synth 3.4 sine 440
sox -n -b 16 -r 22050 -c 1 short.wav synth 1.2 sine 330
ff -i short.wav -metadata title=x ffmpeg-list.wav              # format chunk of 18 bytes, LIST chunk
ff -i tone.wav -ar 48000 -c:a pcm_s24le tone24.wav

lame --quiet -b 128 tone.wav plain.mp3
ff -i plain.mp3 -c copy "${meta[@]}" -metadata date=2004-05-06 -id3v2_version 3 v23.mp3
ff -i plain.mp3 -c copy "${meta[@]}" -metadata date=1999 -id3v2_version 4 v24.mp3
ff -i plain.mp3 -c copy "${meta[@]}" -metadata date=2001 -id3v2_version 3 -write_id3v1 1 v23v1.mp3
ff -i tone.wav -c:a libmp3lame -q:a 4 "${meta[@]}" -metadata date=2010 vbr.mp3
ff -i tone.wav -c:a mp2 "${meta[@]}" -metadata date=1987 -f mp2 layer2.mpg
lame --quiet -b 64 --tt "$title" --ta "$artist" --tl "$album" --ty 1995 short.wav lame.mp3

ff -i tone.wav -c:a libvorbis "${meta[@]}" -metadata date=2004-05-06 ffmpeg.ogg
oggenc -Q -t "$title" -a "$artist" -l "$album" -d 1998 short.wav -o oggenc.ogg

ff -i tone.wav -c:a wmav2 "${meta[@]}" -metadata WM/Year=2003 tagged.wma
ff -i short.wav -c:a wmav1 untagged.wma

# ffprobe's reading: title, artist, album, year as a number, duration.
probe() {
  ffprobe -v error -show_entries format=duration:format_tags:stream_tags -of default=nw=1 "$1" |
    awk -F= '
      { key = tolower($1); sub(/^tag:/, "", key); val = substr($0, length($1) + 2) }
      key == "duration" { dur = val }
      key == "title" && t == "" { t = val }
      key == "artist" && a == "" { a = val }
      key == "album" && al == "" { al = val }
      (key == "date" || key == "wm/year" || key == "year") && y == "" { y = val + 0 }
      END { printf "%s\t%s\t%s\t%s\t%s\n", t, a, al, y, dur }'
}

fail=0 passed=0
for f in *.mp3 *.mpg *.ogg *.wma *.wav; do
  ext=${f##*.}
  # A separator that is not white space, so that empty fields are not merged.
  IFS=$'\037' read -r _ _ got_title got_artist _ got_album got_year _ _ _ _ _ _ _ _ got_secs _ _ got_tech \
    < <("$tagread" "$f" | tr '\t' '\037')
  IFS=$'\037' read -r want_title want_artist want_album want_year want_dur < <(probe "$f" | tr '\t' '\037')
  errors=()
  if [ "$ext" != wav ]; then
    [ "$got_title" == "$want_title" ] || errors+=("title '$got_title' != '$want_title'")
    [ "$got_artist" == "$want_artist" ] || errors+=("artist '$got_artist' != '$want_artist'")
    [ "$got_album" == "$want_album" ] || errors+=("album '$got_album' != '$want_album'")
    [ "$got_year" == "$want_year" ] || errors+=("year '$got_year' != '$want_year'")
  fi
  [ "$got_tech" == 1 ] || errors+=("no duration")
  awk -v g="$got_secs" -v w="$want_dur" 'BEGIN { d = g - w; exit !(d <= 1 && d >= -1) }' ||
    errors+=("duration $got_secs s, ffprobe $want_dur s")
  if [ ${#errors[@]} -eq 0 ]; then
    passed=$((passed + 1))
  else
    fail=$((fail + 1))
    echo "$f: $(IFS=';'; echo "${errors[*]}")"
  fi
done
echo "$passed passed, $fail failed"
[ $fail -eq 0 ]
