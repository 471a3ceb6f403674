#!/bin/sh
# Generate the game's sounds into data/Audio/ with sox (Debian package "sox").
#
#   click.wav    soft tick, 0.1 s (its length is also the exit delay)
#   correct.wav  bright two-note chime, 0.4 s
#   menu.wav     calm loop for the main menu, 16 s, quiet, seamless
#
# All files are 16-bit PCM mono WAV. Usage: sh tools/assets/make_sounds.sh [output_dir]
# Notes are given as %n = n semitones above A4 (440 Hz), as sox understands them.
set -eu

# -R: repeatable mode (fixed seed for noise and dither), so re-runs give identical files
sox() { command sox -R "$@"; }

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../data/Audio"}
mkdir -p "$out"
out=$(cd "$out" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
cd "$tmp"

SR=44100
FMT="-r $SR -c 1 -b 16 -e signed-integer"

# ------------------------------------------------------------------ click
# A short high blip that dies away fast, softened by a low-pass, plus a tiny
# breath of noise for the "tick" edge. Exactly 0.1 s.
sox -n $FMT c1.wav synth 0.1 sine 1320 fade l 0.002 0.1 0.096
sox -n $FMT c2.wav synth 0.1 sine 2640 fade l 0.001 0.1 0.099
sox -n $FMT c3.wav synth 0.006 pinknoise fade h 0.001 0.006 0.005 pad 0 0.094
sox -m -v 0.6 c1.wav -v 0.15 c2.wav -v 0.25 c3.wav $FMT c_mix.wav lowpass 5000
sox c_mix.wav $FMT "$out/click.wav" norm -9 trim 0 0.1

# ------------------------------------------------------------------ correct
# Two bell-like notes a fifth apart (C6, then G6), each with a soft octave
# partial and an exponential decay; the second note enters after 0.11 s.
bell() { # name semitones length fade-out
    sox -n $FMT "$1_a.wav" synth "$3" sine "%$2" fade l 0.004 "$3" "$4"
    sox -n $FMT "$1_b.wav" synth "$3" sine "%$(($2 + 12))" fade l 0.002 "$3" "$4"
    sox -m -v 0.75 "$1_a.wav" -v 0.25 "$1_b.wav" $FMT "$1.wav"
}
bell n1 15 0.40 0.39
bell n2 22 0.29 0.28
sox n2.wav $FMT n2_late.wav pad 0.11 0
sox -m -v 0.5 n1.wav -v 0.6 n2_late.wav $FMT ch_mix.wav
sox ch_mix.wav $FMT "$out/correct.wav" norm -4 trim 0 0.4

# ------------------------------------------------------------------ menu
# Four chords of 4 s each (Cmaj7, Am7, Fmaj7, G6) as soft pads, with a gentle
# plucked arpeggio on top. The loop is rendered three times through the reverb
# and the middle copy is kept, so the reverb tail wraps round and the loop
# joins without a seam.
MR=22050
MF="-r $MR -c 1 -b 16 -e signed-integer"
CHORD_LEN=4

pad_chord() { # name semitones...
    name=$1; shift
    files=""
    for n in "$@"; do
        sox -n $MF "p_${name}_$n.wav" synth $CHORD_LEN sine "%$n" \
            tremolo 0.25 8 fade h 0.9 $CHORD_LEN 1.1
        files="$files -v 0.22 p_${name}_$n.wav"
    done
    # shellcheck disable=SC2086
    sox -m $files $MF "pad_$name.wav"
}
pad_chord 1 -21 -9 -5 -2 2     # C3  C4 E4 G4 B4
pad_chord 2 -24 -12 -9 -5 -2   # A2  A3 C4 E4 G4
pad_chord 3 -28 -16 -12 -9 -5  # F2  F3 A3 C4 E4
pad_chord 4 -26 -14 -10 -7 -5  # G2  G3 B3 D4 E4
sox pad_1.wav pad_2.wav pad_3.wav pad_4.wav $MF pads.wav

note() { # file semitones
    sox -n $MF "$1_f.wav" synth 0.5 sine "%$2" fade l 0.006 0.5 0.49
    sox -n $MF "$1_o.wav" synth 0.5 sine "%$(($2 + 12))" fade l 0.003 0.5 0.497
    sox -m -v 0.8 "$1_f.wav" -v 0.2 "$1_o.wav" $MF "$1.wav"
}
arp=""
k=0
for tones in "3 7 10 14" "0 3 7 10" "-4 0 3 7" "-2 2 5 7"; do
    set -- $tones
    for i in 1 2 3 4 3 2 3 2; do
        eval "t=\${$i}"
        k=$((k + 1))
        note "a$k" "$t"
        arp="$arp a$k.wav"
    done
done
# shellcheck disable=SC2086
sox $arp $MF arp.wav

sox -m -v 0.55 pads.wav -v 0.45 arp.wav $MF loop1.wav
sox loop1.wav $MF loop3.wav repeat 2
total=$((CHORD_LEN * 4))
sox loop3.wav $MF loop3_rev.wav lowpass 3200 reverb 45 60 80
sox loop3_rev.wav $MF "$out/menu.wav" trim $total $total norm -10

for f in click correct menu; do
    printf '%s.wav  %s s\n' "$f" "$(soxi -D "$out/$f.wav")"
done
