#!/bin/sh
# Writes the placeholder sound files the sound service loads: short tones, one per effect, and a
# two-second loop for the background music. Run from anywhere; needs g++ and libsndfile (with
# MP3 support). The files are committed; run this again only to change them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/make.cc" <<'CODE'
#include <sndfile.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

struct Clip { const char* name; double seconds; double hz; };

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const Clip clips[] = {
        {"background.mp3", 2.0, 220.0},        {"button-click.wav", 0.08, 1200.0},
        {"plane-takeoff.wav", 0.6, 300.0},     {"plane-crash.wav", 0.5, 90.0},
        {"input-click.mp3", 0.1, 1500.0},      {"win.mp3", 0.6, 880.0},
        {"lost.mp3", 0.6, 160.0},              {"place-bet.mp3", 0.2, 700.0},
        {"stop-bet.mp3", 0.3, 500.0},          {"highlight-win.wav", 0.4, 990.0},
        {"ticking.wav", 0.1, 2000.0},          {"card-flip.mp3", 0.15, 1100.0},
        {"coin-drop-sound.mp3", 0.2, 1700.0},  {"coin-distribute.mp3", 0.5, 1400.0},
        {"dragon-shout.mp3", 0.5, 140.0},      {"tiger-attack.mp3", 0.5, 180.0},
        {"coin-flip.mp3", 0.3, 1300.0},        {"spin-wheel.mp3", 0.8, 400.0},
        {"dice.mp3", 0.3, 600.0},              {"spin-sound-slot.wav", 0.8, 450.0},
        {"racing-car-sound-effect.mp3", 0.8, 120.0},
    };
    const int rate = 22050;
    for (const Clip& c : clips) {
        const std::string name = c.name;
        const bool mp3 = name.size() > 4 && name.substr(name.size() - 4) == ".mp3";
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const std::string path = dir + "/" + name;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        if (!f) { std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr)); return 1; }
        const int n = static_cast<int>(c.seconds * rate);
        std::vector<short> samples(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double fade = std::fmin(1.0, std::fmin(t, c.seconds - t) / 0.01);
            samples[static_cast<std::size_t>(i)] =
                static_cast<short>(8000.0 * fade * std::sin(2.0 * M_PI * c.hz * t));
        }
        sf_write_short(f, samples.data(), n);
        sf_close(f);
    }
    return 0;
}
CODE
g++ -O1 -o "$work/make" "$work/make.cc" -lsndfile
"$work/make" "$here"
