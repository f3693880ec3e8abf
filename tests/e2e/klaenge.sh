#!/usr/bin/env bash
# Makes the music folder of a new user: 30 real sound files of four minutes in the formats the
# scan reads by default: MP3 with ID3v1, ID3v2.3 and ID3v2.4 tags, Ogg Vorbis, WAV with LIST/INFO
# and WMA. MP3 files with ID3v2.3 or ID3v1 tags are encoded by lame; the others are copies of one
# encoding per format with tags of their own.
set -euo pipefail
d=$1
mkdir -p "$d/Rock" "$d/Jazz" "$d/Andere"
basis=$(mktemp -d)
trap 'rm -rf "$basis"' EXIT
sox -n -r 8000 -c 1 -b 16 "$basis/ton.wav" synth 240 sine 440 vol 0.1
lame --quiet -b 8 "$basis/ton.wav" "$basis/ton.mp3"
oggenc -Q -q -1 -o "$basis/ton.ogg" "$basis/ton.wav"
ffmpeg -loglevel error -y -i "$basis/ton.wav" -c:a wmav2 -b:a 24k "$basis/ton.wma"
kopie() {   # kopie <base> <target> ffmpeg-options ...
  local von=$1 nach=$2
  shift 2
  ffmpeg -loglevel error -y -i "$von" -map_metadata -1 -c copy "$@" "$nach"
}
# ID3v2.3 (lame): eight titles of two bands.
for i in 1 2 3 4 5 6 7 8; do
  lame --quiet -b 8 --id3v2-only --tt "Lied $i" --ta "Band $(( (i - 1) / 4 + 1 ))" --tl "Platte" --tg Rock \
    --ty $((1990 + i)) "$basis/ton.wav" "$d/Rock/lied $i.mp3" &
done
wait
# ID3v1 only.
for i in 1 2 3 4; do
  lame --quiet -b 8 --id3v1-only --tt "Alt $i" --ta "Oldies" --tg Blues --ty 1970 "$basis/ton.wav" "$d/Rock/alt $i.mp3" &
done
# ID3v2.4.
for i in 1 2 3 4; do
  kopie "$basis/ton.mp3" "$d/Jazz/neu $i.mp3" -id3v2_version 4 -write_id3v1 0 \
    -metadata title="Neu $i" -metadata artist="Quartett" -metadata genre=Jazz -metadata date=2010 &
done
wait
for i in 1 2 3 4 5 6; do
  kopie "$basis/ton.ogg" "$d/Jazz/ogg $i.ogg" -metadata title="Ogg $i" -metadata artist="Ogg Band" \
    -metadata genre=Jazz &
done
wait
for i in 1 2 3 4; do
  kopie "$basis/ton.wav" "$d/Andere/welle $i.wav" -metadata title="Welle $i" -metadata artist="Wav Band" &
  kopie "$basis/ton.wma" "$d/Andere/wma $i.wma" -metadata title="Wma $i" -metadata author="Wma Band" &
done
wait
