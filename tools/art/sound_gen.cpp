// The game's own small synthesizer: renders the music tracks and the sound effects described in
// content/art/sounds.json into 16-bit mono WAV files.
//
//     gw_sound <content folder> <music folder>
//
// Effects are written under the content folder at their path. Music tracks are written into
// the music folder as <name>.wav, with music.txt listing "<name>.wav<TAB><content path>" for
// tools/art/generate.sh, which encodes them to Ogg Vorbis with the ffmpeg tool.
//
// A track is a tempo and voices; a voice is a waveform, an envelope and a pattern of steps
// (sixteenth notes at four steps a beat): a note name ("C4", "F#3", "Bb2") starts a note, "-"
// holds it one more step, "." rests; drum voices take "x" (hit) and "o" (soft hit). The tail of
// the last notes wraps round to the start, so a track loops without a click. Noise comes from a
// fixed generator: the same file comes out on every run.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kRate = 22050;

struct Noise {
    std::uint32_t s = 22222;
    double next() {  // -1..1
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 8388608.0 - 1.0;
    }
};

// Semitones from A4 of a note name, e.g. "C4" -> -9.
std::optional<int> semitones(const std::string& n) {
    static const int base[] = {0, 2, 3, 5, 7, 8, 10};  // A B C D E F G from A
    if (n.empty() || n[0] < 'A' || n[0] > 'G') return std::nullopt;
    int s = base[n[0] - 'A'];
    std::size_t i = 1;
    if (i < n.size() && n[i] == '#') s += 1, ++i;
    if (i < n.size() && n[i] == 'b') s -= 1, ++i;
    if (i >= n.size()) return std::nullopt;
    int octave = std::atoi(n.c_str() + i);
    // Octaves start at C: A and B belong to the octave below the C that follows them.
    int fromA4 = s + (octave - 4) * 12;
    if (n[0] >= 'C') fromA4 -= 12;
    return fromA4;
}

double frequency(int semis) {
    return 440.0 * std::pow(2.0, semis / 12.0);
}

double oscillator(const std::string& wave, double phase, double duty, Noise& noise) {
    double p = phase - std::floor(phase);
    if (wave == "square") return p < duty ? 1 : -1;
    if (wave == "triangle") return 4 * std::abs(p - 0.5) - 1;
    if (wave == "saw") return 2 * p - 1;
    if (wave == "noise") return noise.next();
    return std::sin(2 * std::numbers::pi * p);
}

struct Envelope {
    double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.1;
    double at(double t, double gate) const {
        auto held = [&](double x) {
            if (x < attack) return x / attack;
            if (x < attack + decay) return 1 - (1 - sustain) * (x - attack) / decay;
            return sustain;
        };
        if (t < gate) return held(t);
        double r = t - gate;
        return r >= release ? 0 : held(gate) * (1 - r / release);
    }
};

Envelope envelopeOf(const json& j) {
    Envelope e;
    e.attack = std::max(0.001, j.value("attack", e.attack));
    e.decay = std::max(0.001, j.value("decay", e.decay));
    e.sustain = j.value("sustain", e.sustain);
    e.release = std::max(0.001, j.value("release", e.release));
    return e;
}

// One drum hit: a falling sine (kick), filtered noise (snare, hat).
double drum(const std::string& kind, double t, Noise& noise, double& lowpass) {
    if (kind == "kick") {
        double f = 50 + 110 * std::exp(-t * 30);
        return std::sin(2 * std::numbers::pi * f * t) * std::exp(-t * 9);
    }
    double n = noise.next();
    if (kind == "hat") {
        lowpass += 0.7 * (n - lowpass);
        return (n - lowpass) * std::exp(-t * 60);
    }
    lowpass += 0.35 * (n - lowpass);
    return (lowpass * 0.8 + 0.35 * std::sin(2 * std::numbers::pi * 190 * t)) * std::exp(-t * 18);
}

void addVoice(std::vector<double>& mix, const json& voice, double stepSeconds, int repeats) {
    const std::string wave = voice.value("wave", "sine");
    const double volume = voice.value("volume", 0.3);
    const double duty = voice.value("duty", 0.5);
    const double detune = voice.value("detune", 0.0);
    const int octave = voice.value("octave", 0);
    const Envelope env = envelopeOf(voice);
    std::vector<std::string> steps;
    std::istringstream in(voice.value("pattern", ""));
    for (std::string tok; in >> tok;) steps.push_back(tok);
    if (steps.empty()) return;
    const bool isDrum = wave == "kick" || wave == "snare" || wave == "hat";
    Noise noise;
    const std::size_t total = mix.size();
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string& tok = steps[i];
            if (tok == "." || tok == "-") continue;
            std::size_t len = 1;
            while (i + len < steps.size() && steps[i + len] == "-") ++len;
            const double start = (static_cast<double>(r * steps.size() + i)) * stepSeconds;
            const auto first = static_cast<std::size_t>(std::lround(start * kRate));
            if (isDrum) {
                double gain = volume * (tok == "o" ? 0.45 : 1.0), lowpass = 0;
                for (std::size_t k = 0; k < static_cast<std::size_t>(0.5 * kRate); ++k)
                    mix[(first + k) % total] +=
                        gain * drum(wave, static_cast<double>(k) / kRate, noise, lowpass);
                continue;
            }
            auto semis = semitones(tok);
            if (!semis) {
                std::fprintf(stderr, "sound: '%s' is not a note\n", tok.c_str());
                continue;
            }
            const double f = frequency(*semis + 12 * octave);
            const double gate = len * stepSeconds * 0.92;
            const auto count = static_cast<std::size_t>((gate + env.release) * kRate);
            double phase = 0, phase2 = 0.25;
            for (std::size_t k = 0; k < count; ++k) {
                const double t = static_cast<double>(k) / kRate;
                double s = oscillator(wave, phase, duty, noise);
                if (detune != 0) s = 0.5 * (s + oscillator(wave, phase2, duty, noise));
                mix[(first + k) % total] += volume * env.at(t, gate) * s;
                phase += f / kRate;
                phase2 += f * (1 + detune) / kRate;
            }
        }
    }
}

// A feedback echo that wraps round like the notes, so the loop stays seamless.
void echo(std::vector<double>& mix, double seconds, double feedback) {
    const auto delay = static_cast<std::size_t>(seconds * kRate);
    if (delay == 0 || delay >= mix.size() || feedback <= 0) return;
    std::vector<double> wet(mix.size(), 0.0);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < mix.size(); ++i)
            wet[i] = feedback * (mix[(i + mix.size() - delay) % mix.size()] +
                                 wet[(i + mix.size() - delay) % mix.size()]);
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += wet[i];
}

bool writeWav(const fs::path& file, const std::vector<double>& samples) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (double s : samples) {
        // A soft limit keeps stacked voices from clipping harshly.
        auto v = static_cast<std::int16_t>(std::lround(std::tanh(s) * 32000));
        out.write(reinterpret_cast<const char*>(&v), 2);
    }
    return static_cast<bool>(out);
}

std::vector<double> renderTrack(const json& track) {
    const double bpm = track.value("bpm", 100.0);
    const double stepSeconds = 60.0 / bpm / 4;
    const int repeats = std::max(1, track.value("repeats", 1));
    std::size_t steps = 0;
    for (const auto& v : track.at("voices")) {
        std::istringstream in(v.value("pattern", ""));
        std::size_t n = 0;
        for (std::string tok; in >> tok;) ++n;
        steps = std::max(steps, n);
    }
    std::vector<double> mix(static_cast<std::size_t>(std::lround(steps * repeats * stepSeconds * kRate)),
                            0.0);
    if (mix.empty()) return mix;
    for (const auto& v : track.at("voices")) addVoice(mix, v, stepSeconds, repeats);
    if (track.contains("echo"))
        echo(mix, track["echo"].value("seconds", 0.3), track["echo"].value("feedback", 0.3));
    const double gain = track.value("gain", 1.0);
    for (double& s : mix) s *= gain;
    return mix;
}

std::vector<double> renderEffect(const json& fx) {
    const double length = fx.value("length", 0.1);
    const double from = fx.value("from", 880.0), to = fx.value("to", from);
    const double volume = fx.value("volume", 0.5);
    const std::string wave = fx.value("wave", "sine");
    Envelope env = envelopeOf(fx);
    std::vector<double> out(static_cast<std::size_t>((length + env.release) * kRate), 0.0);
    Noise noise;
    double phase = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const double t = static_cast<double>(k) / kRate;
        const double f = from * std::pow(to / from, std::min(1.0, t / length));
        out[k] = volume * env.at(t, length) * oscillator(wave, phase, fx.value("duty", 0.5), noise);
        phase += f / kRate;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gw_sound <content folder> <music folder>\n");
        return 2;
    }
    const fs::path content = argv[1], musicDir = argv[2];
    json score;
    try {
        std::ifstream in(content / "art" / "sounds.json");
        score = json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound: art/sounds.json: %s\n", e.what());
        return 1;
    }
    int failures = 0, written = 0;
    for (const auto& fx : score.value("effects", json::array())) {
        const std::string path = fx.at("path");
        if (writeWav(content / path, renderEffect(fx)))
            ++written;
        else
            ++failures, std::fprintf(stderr, "sound: cannot write %s\n", path.c_str());
    }
    fs::create_directories(musicDir);
    std::ofstream manifest(musicDir / "music.txt");
    for (const auto& track : score.value("music", json::array())) {
        const std::string path = track.at("path");
        const std::string wav = fs::path(path).stem().string() + ".wav";
        if (writeWav(musicDir / wav, renderTrack(track))) {
            manifest << wav << '\t' << path << '\n';
            ++written;
        } else {
            ++failures, std::fprintf(stderr, "sound: cannot write %s\n", wav.c_str());
        }
    }
    std::printf("sound: %d sounds rendered\n", written);
    return failures == 0 ? 0 : 1;
}
