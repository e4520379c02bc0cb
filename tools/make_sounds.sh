#!/usr/bin/env bash
# Make the game's sounds in Audio/: six spoken lines (espeak-ng, then sox for a deep,
# menacing announcer) and four short synthesized effects (sox synth).
# Output: 16-bit PCM mono WAV at 22050 Hz. Rerunnable; sox runs in repeatable mode (-R)
# so its dither gives the same bytes every time.
#
# Levels: the game mixes a voice over the fire of several turrets at once, so nothing is made loud.
# Voices and bells peak at -7 dBFS, the reverse whoosh at -20 and the fire at -24: six turrets
# firing together over a voice still stay below full scale (tests/game/test_mix.cpp checks the loudest
# moment of the shipped levels and of the title's and the closing screen's).
#
# Usage: tools/make_sounds.sh [output folder, default Audio]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../Audio"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FMT=(-r 22050 -c 1 -b 16 -e signed-integer)

report() {
    local f=$1
    printf 'wrote %s (%.3f s, %d bytes)\n' "$(realpath --relative-to=. "$f")" "$(soxi -D "$f")" "$(stat -c %s "$f")"
}

# say FILE SPEED PITCH TEXT: espeak-ng's speed (words a minute) and pitch (0-99)
say() {
    local file=$1 speed=$2 pitch=$3 text=$4
    espeak-ng -v en-us+m3 -s "$speed" -p "$pitch" -w "$tmp/raw.wav" "$text"
    sox -R "$tmp/raw.wav" "${FMT[@]}" "$tmp/dry.wav" silence 1 0.01 0.5%
    # The voice a few semitones down, doubled quietly an octave lower for menace.
    sox -R "$tmp/dry.wav" "${FMT[@]}" "$tmp/main.wav" pitch -320 rate 22050
    sox -R "$tmp/dry.wav" "${FMT[@]}" "$tmp/sub.wav" pitch -1520 rate 22050 vol 0.3
    # Weight, a hall (the gain before it keeps the reverb from clipping), then the tail trimmed.
    sox -R -m -v 1 "$tmp/main.wav" -v 1 "$tmp/sub.wav" "${FMT[@]}" "$tmp/voiced.wav" \
        bass +4 120 lowpass 5000 pad 0 0.3 gain -8 \
        reverb 35 50 70 \
        reverse silence 1 0.01 0.1% reverse
    # A short fade at each end so the cut-off tail does not click.
    sox -R "$tmp/voiced.wav" "${FMT[@]}" "$out/$file" fade t 0.005 -0 0.03 norm -7
    report "$out/$file"
}

say AndIllKillAnyone.WAV 135 30 "And I'll kill anyone."
say Fight.WAV 120 40 "Fight!"
say YourSkillsAreSuperior.wav 130 32 "Your skills are superior."
say IsThatYourBest.WAV 130 38 "Is that your best?"
say EvenIfYouWentAndPracticed.wav 135 30 "Even if you went and practiced."
say ThePowerOfTheChampion.wav 125 30 "The power of the champion!"

# Tick: a crisp click, a short bright burst falling off fast.
sox -R -n "${FMT[@]}" "$out/Tick.wav" \
    synth 0.04 sine 2400 sine 3700 remix 1,2 \
    fade l 0 -0 0.038 highpass 600 gain -3 norm -7
report "$out/Tick.wav"

# Fire: a soft "pew", a falling tone with a little square for bite, low-passed and kept quiet so it does
# not grate when many turrets fire. (A square wave swept with "/" comes out as DC in this sox.)
sox -R -n "${FMT[@]}" "$tmp/pew_a.wav" synth 0.13 sine 1500/380
sox -R -n "${FMT[@]}" "$tmp/pew_b.wav" synth 0.13 square 750-190 vol 0.25
sox -R -m "$tmp/pew_a.wav" "$tmp/pew_b.wav" "${FMT[@]}" "$out/Fire.wav" \
    lowpass 3500 fade q 0.003 -0 0.09 norm -24
report "$out/Fire.wav"

# Reverse: a warbling whoosh that rises and falls, over a breath of filtered noise.
sox -R -n "${FMT[@]}" "$tmp/up.wav" synth 0.1 sine 300/1100
# The fall is the rise played backwards, so the two meet without a click.
sox -R "$tmp/up.wav" "$tmp/down.wav" reverse
sox -R "$tmp/up.wav" "$tmp/down.wav" "$tmp/sweep.wav"
sox -R -n "${FMT[@]}" "$tmp/air.wav" synth 0.2 pinknoise band 1200 800 vol 0.5
sox -R -m "$tmp/sweep.wav" "$tmp/air.wav" "${FMT[@]}" "$out/Reverse.wav" \
    lowpass 4000 tremolo 28 60 fade h 0.03 -0 0.07 norm -20
report "$out/Reverse.wav"

# Timer finished: three bell notes falling to the tonic, the last left to ring out.
# Each note is padded to the same total length, so the mix keeps room for the reverb tail.
note() { # note FILE FREQ LENGTH DELAY
    sox -R -n "${FMT[@]}" "$tmp/n.wav" synth "$3" sine "$2" sine "$(awk "BEGIN { print $2 * 2.76 }")" \
        remix 1v0.8,2v0.2 fade l 0.004 -0 "$(awk "BEGIN { print $3 - 0.004 }")"
    sox -R "$tmp/n.wav" "${FMT[@]}" "$1" pad "$4" "$(awk "BEGIN { print 0.78 - $4 - $3 }")"
}
note "$tmp/c1.wav" 1318.5 0.30 0.00
note "$tmp/c2.wav" 1046.5 0.30 0.12
note "$tmp/c3.wav" 659.25 0.48 0.24
sox -R -m "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "${FMT[@]}" "$tmp/bells.wav" gain -4 reverb 20 50 40
# Fading in a second pass: after reverb sox misjudges the length.
sox -R "$tmp/bells.wav" "${FMT[@]}" "$out/TimerFinished.wav" fade 0 -0 0.12 norm -7
report "$out/TimerFinished.wav"
