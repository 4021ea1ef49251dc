// Grey-box sounds for the game: footsteps, doors, clicks, weapons, hits,
// enemies, a heartbeat and drones, a telephone, piano notes, the voice on
// the telephone (espeak-ng when installed, a wavering tone otherwise), the
// music loops of the menu, the levels and the death screen, and the menu and
// HUD sounds of the sound catalogue.
//
//   soundgen OUTPUT_DIR
//
// Everything is mono 22050 Hz; short sounds are 16-bit WAV, long ones OGG
// Vorbis. Every sound has its own fixed seed, so a run writes the same files.

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Handed to posix_spawnp so that espeak-ng runs with this program's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Lengths, delays and filters are all derived from this rate. Frequencies must stay below half of
// it, 11025 Hz; the filters and several generators stop at 0.45 of it, 9922.5 Hz.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
using Buf = std::vector<float>;

// The sample count is cut down to a whole number: 0.35 s is 7717.5 samples and gives 7717.
Buf Silence(double seconds) { return Buf(static_cast<size_t>(seconds * kRate), 0.0f); }
double T(size_t i) { return static_cast<double>(i) / kRate; }

// Passed by reference so that successive draws differ. Adding or moving a draw inside a sound
// changes the draws after it, and with them the written file.
struct Rng {
    std::mt19937 g;
    explicit Rng(unsigned seed) : g(seed) {}
    float Uniform(float a = -1, float b = 1) { return std::uniform_real_distribution<float>(a, b)(g); }
};

// ---- building blocks ----

Buf Noise(double seconds, Rng& r) {
    Buf b = Silence(seconds);
    for (auto& v : b) v = r.Uniform();
    return b;
}

// Brown-ish noise: integrated white noise with a leak.
Buf Rumble(double seconds, Rng& r) {
    Buf b = Silence(seconds);
    float y = 0;
    for (auto& v : b) {
        // The factor 0.995 is the leak: it makes the sum forget old input over about 200 samples
        // and keeps it within 10, where a plain sum would drift without limit.
        y = 0.995f * y + 0.05f * r.Uniform();
        v = y;
    }
    return b;
}

// A second-order filter whose z1 and z2 carry its memory from sample to sample, so one instance
// must serve one signal, in order.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad Make(const char* type, double freq, double q) {
        Biquad f;
        // The clamp keeps the frequency between 10 Hz and 9922.5 Hz, so a sweep that strays
        // outside still gives a usable filter.
        double w = 2 * kPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate, c = std::cos(w), s = std::sin(w);
        double alpha = s / (2 * q), a0 = 1 + alpha;
        std::string t = type;
        if (t == "lp") {
            f.b0 = (1 - c) / 2; f.b1 = 1 - c; f.b2 = (1 - c) / 2;
        } else if (t == "hp") {
            f.b0 = (1 + c) / 2; f.b1 = -(1 + c); f.b2 = (1 + c) / 2;
        } else {  // band-pass, 0 dB peak
            f.b0 = alpha; f.b1 = 0; f.b2 = -alpha;
        }
        f.a1 = -2 * c;
        f.a2 = 1 - alpha;
        // Everything is divided by a0 here, which is why Run has no division of its own.
        f.b0 /= a0; f.b1 /= a0; f.b2 /= a0; f.a1 /= a0; f.a2 /= a0;
        return f;
    }
    float Run(float x) {
        double y = b0 * x + z1;
        // z1 has to take the old z2 before the next line overwrites it.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return static_cast<float>(y);
    }
};

// Works on its own copy and starts with empty memory, so the caller's buffer stays as it was
// unless the result is assigned back.
Buf Filter(Buf b, const char* type, double freq, double q = 0.707) {
    Biquad f = Biquad::Make(type, freq, q);
    for (auto& v : b) v = f.Run(v);
    return b;
}

// Band-pass whose centre moves over time.
Buf Sweep(Buf b, const std::function<double(double)>& freq, double q) {
    Biquad f = Biquad::Make("bp", freq(0), q);
    for (size_t i = 0; i < b.size(); ++i) {
        // New coefficients are computed every 64 samples, about 2.9 ms, which is cheaper than
        // doing it for each one. The filter memory is carried over, because starting it from zero
        // would click at each change.
        if (i % 64 == 0) {
            Biquad n = Biquad::Make("bp", freq(T(i)), q);
            n.z1 = f.z1;
            n.z2 = f.z2;
            f = n;
        }
        b[i] = f.Run(b[i]);
    }
    return b;
}

// Attack, then exponential decay with time constant decay.
Buf Env(Buf b, double attack, double decay, double start = 0) {
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i) - start;
        // With attack 0.002 and decay 0.04 the gain climbs to 1 at 2 ms and has dropped to 0.37 at
        // 42 ms. An attack of 0 is allowed, since the division is then not reached.
        double e = t < 0 ? 0 : (t < attack ? t / attack : std::exp(-(t - attack) / decay));
        b[i] *= static_cast<float>(e);
    }
    return b;
}

Buf Sine(double seconds, const std::function<double(double)>& freq, double amp = 1) {
    Buf b = Silence(seconds);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        // Phase is summed step by step because the frequency may move. Computing sin(2*pi*f(t)*t)
        // directly would make a glide such as 70 - 20t fall twice as fast as asked.
        ph += 2 * kPi * freq(T(i)) / kRate;
        b[i] = static_cast<float>(amp * std::sin(ph));
    }
    return b;
}

// Adds src into dst at offset seconds, scaled.
void Mix(Buf& dst, const Buf& src, double at = 0, float gain = 1) {
    // The target grows when the source runs past its end, so a mix can lengthen a sound. Callers
    // that need an exact length trim it afterwards. The offset must not be negative.
    size_t o = static_cast<size_t>(at * kRate);
    if (dst.size() < o + src.size()) dst.resize(o + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[o + i] += gain * src[i];
}

Buf Drive(Buf b, float amount) {
    // Dividing by tanh(amount) keeps an input of 1 at 1, while quieter parts are lifted towards
    // it. The amount must not be 0.
    for (auto& v : b) v = std::tanh(amount * v) / std::tanh(amount);
    return b;
}

// A small Schroeder room: four combs and two all-passes.
Buf Reverb(const Buf& in, double size, float wet, double tail = 1.0) {
    // The result is longer than the input by the tail. Loop builders pass a tail of 0 so that the
    // length stays unchanged.
    Buf out = in;
    out.resize(in.size() + static_cast<size_t>(tail * kRate), 0.0f);
    const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
    Buf sum(out.size(), 0.0f);
    for (double c : combs) {
        // Size scales the comb delays: 0.0297 s at size 1 is 654 samples. The delay must come to
        // at least one sample, because the position is taken modulo d.
        size_t d = static_cast<size_t>(c * size * kRate);
        Buf line(d, 0.0f);
        size_t p = 0;
        float lp = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            float x = i < in.size() ? in[i] : 0.0f;
            float y = line[p];
            // This smoothing inside the feedback makes high frequencies die sooner than low ones.
            // With the factor 0.8 on the next line, each round trip loses level, so the echo
            // cannot build up.
            lp = 0.7f * y + 0.3f * lp;
            line[p] = x + 0.8f * lp;
            p = (p + 1) % d;
            sum[i] += y * 0.25f;
        }
    }
    // The all-passes run one after the other on the summed combs and thicken the echoes without
    // favouring any frequency.
    for (double a : {0.005, 0.0017}) {
        size_t d = static_cast<size_t>(a * kRate);
        Buf line(d, 0.0f);
        size_t p = 0;
        for (auto& v : sum) {
            float y = line[p];
            float x = v + 0.5f * y;
            line[p] = x;
            v = y - 0.5f * x;
            p = (p + 1) % d;
        }
    }
    // Past the end of the input the dry part is zero, so the tail consists of the wet signal
    // alone.
    for (size_t i = 0; i < out.size(); ++i) out[i] = out[i] * (1 - wet) + sum[i] * wet;
    return out;
}

void FadeOut(Buf& b, double seconds) {
    // Capped at the buffer's length, so a fade longer than the sound covers all of it. For an
    // empty buffer the loop does not run and nothing is divided by zero.
    size_t n = std::min(b.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) b[b.size() - n + i] *= static_cast<float>(1.0 - double(i) / n);
}

void FadeIn(Buf& b, double seconds) {
    size_t n = std::min(b.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(double(i) / n);
}

// Loops cleanly: the end is cross-faded into the start.
Buf MakeLoop(Buf b, double overlap) {
    // The overlap is at most half the buffer, and the result is shorter by that much: 32 s with an
    // overlap of 1.5 gives 30.5 s.
    size_t n = std::min(b.size() / 2, static_cast<size_t>(overlap * kRate));
    Buf out(b.begin(), b.end() - static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < n; ++i) {
        float a = static_cast<float>(double(i) / n);
        // At i = 0 the output is the sample that followed the last one kept, so the jump from end
        // to start is seamless. The weight then moves over to the original opening.
        out[i] = out[i] * a + b[b.size() - n + i] * (1 - a);
    }
    return out;
}

void Normalize(Buf& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent buffer is left alone, as dividing by its peak would blow up. Other buffers are
    // raised or lowered to the peak, so levels inside a sound matter only relative to each other.
    if (m > 1e-6f)
        for (auto& v : b) v *= peak / m;
}

// ---- output ----

fs::path g_out;
size_t g_bytes = 0;
int g_files = 0;

void Write(const std::string& rel, Buf b, float peak = 0.9f) {
    Normalize(b, peak);
    fs::path p = g_out / rel;
    fs::create_directories(p.parent_path());
    // The format follows the final name's extension, as the temporary name ends in .tmp.
    bool ogg = p.extension() == ".ogg";
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    fs::path tmp = p;
    // Writing goes to a neighbouring name and is renamed at the end, so an interrupted run does
    // not leave a partial file under the real name.
    tmp += ".tmp";
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", tmp.c_str(), sf_strerror(nullptr));
        std::exit(1);
    }
    if (ogg) {
        double quality = 0.35;
        // The quality has to be set before the first samples are written.
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    sf_writef_float(f, b.data(), static_cast<sf_count_t>(b.size()));
    // Closing completes the header and the encoder's last data, so it must come before the rename
    // and the size count.
    sf_close(f);
    fs::rename(tmp, p);
    g_bytes += fs::file_size(p);
    ++g_files;
}

// ---- sounds ----

Buf Footstep(const std::string& surface, Rng& r) {
    Buf b = Silence(0.35);
    if (surface == "wood") {
        // The random shift of the filter, here 310 to 390 Hz, sets the takes of one surface apart
        // along with the noise itself.
        Mix(b, Env(Filter(Noise(0.3, r), "bp", 350 + r.Uniform(-40, 40), 2.5), 0.002, 0.04));
        Mix(b, Env(Sine(0.3, [&](double) { return 120.0; }), 0.002, 0.05), 0, 0.5f);
        Mix(b, Env(Filter(Noise(0.2, r), "bp", 1800, 4), 0.01, 0.03), 0.03, 0.15f);  // board creak
    } else if (surface == "stone") {
        Mix(b, Env(Filter(Noise(0.3, r), "hp", 1500 + r.Uniform(-200, 200)), 0.001, 0.025));
        Mix(b, Env(Filter(Noise(0.3, r), "bp", 500, 1.5), 0.001, 0.03), 0, 0.6f);
        Mix(b, Env(Filter(Noise(0.15, r), "hp", 3000), 0.001, 0.015), 0.05, 0.3f);  // grit
        b = Reverb(b, 0.6, 0.2, 0.2);
    } else if (surface == "metal") {
        Buf ring = Silence(0.4);
        // The frequency function draws a new value per sample, so the partials tremble by up to 2
        // percent and sound rough. The 0.4 s ring also lengthens the 0.35 s buffer.
        for (double f : {430.0, 1130.0, 2210.0, 3470.0})
            Mix(ring, Env(Sine(0.4, [&](double) { return f * (1 + r.Uniform(-0.02f, 0.02f)); }), 0.001, 0.09), 0,
                0.25f);
        Mix(b, ring);
        Mix(b, Env(Filter(Noise(0.1, r), "hp", 2000), 0.001, 0.01), 0, 0.8f);
    } else {  // flesh: wet, soft, low
        Mix(b, Env(Filter(Noise(0.3, r), "lp", 600 + r.Uniform(-80, 80)), 0.005, 0.06));
        Mix(b, Env(Filter(Noise(0.2, r), "bp", 1200, 3), 0.02, 0.03), 0.04, 0.4f);
    }
    return b;
}

Buf Creak(Rng& r, double seconds, double base) {
    // Stick-slip friction: a pulse train whose rate wanders, through the door's body.
    Buf b = Silence(seconds);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = T(i);
        // The two wobbles can add up to 55 percent, so a base of 45 gives between about 20 and 70
        // pulses a second.
        double rate = base * (1 + 0.35 * std::sin(2 * kPi * 0.7 * t) + 0.2 * std::sin(2 * kPi * 2.3 * t + 1));
        ph += rate / kRate;
        if (ph >= 1) {
            // Subtracting 1 instead of resetting to 0 keeps the fraction left over, so the average
            // pulse rate stays true.
            ph -= 1;
            b[i] = 1.0f + r.Uniform(-0.3f, 0.3f);
        }
    }
    // The same pulses feed three narrow resonances, which together stand for the door.
    Buf body = Filter(b, "bp", 700, 6);
    Mix(body, Filter(b, "bp", 1500, 8), 0, 0.6f);
    Mix(body, Filter(b, "bp", 320, 5), 0, 0.5f);
    for (size_t i = 0; i < body.size(); ++i) {
        double t = T(i) / seconds;
        // The first sine reaches zero at 1/1.1, about 91 percent of the length, and stays there,
        // so the creak dies before its end. The second factor moves between 0.2 and 1.
        body[i] *= static_cast<float>(std::sin(kPi * std::min(1.0, t * 1.1)) * (0.6 + 0.4 * std::sin(9 * t)));
    }
    return Reverb(body, 1.0, 0.25, 0.5);
}

Buf Slam(Rng& r) {
    Buf b = Silence(1.2);
    Mix(b, Env(Filter(Noise(1.0, r), "lp", 300), 0.002, 0.12));
    Mix(b, Env(Sine(1.0, [](double t) { return 70 - 20 * t; }), 0.002, 0.15), 0, 0.8f);
    Mix(b, Env(Filter(Noise(0.3, r), "bp", 2500, 2), 0.001, 0.02), 0, 0.3f);  // latch
    return Reverb(Drive(b, 2), 1.4, 0.35, 1.0);
}

Buf Click(Rng& r, double freq) {
    // With a decay of 4 ms the noise is gone long before the 50 ms end. Many other sounds are
    // built from this one, so a change here reaches them too.
    Buf b = Env(Filter(Noise(0.05, r), "bp", freq, 3), 0.0005, 0.004);
    Mix(b, Env(Sine(0.05, [&](double) { return freq / 2; }), 0.0005, 0.006), 0, 0.3f);
    return b;
}

Buf Shot(Rng& r, bool shotgun) {
    double len = shotgun ? 1.6 : 1.1;
    Buf b = Silence(len);
    Mix(b, Env(Noise(len, r), 0.0005, shotgun ? 0.09 : 0.05));
    // The thump falls towards 40 Hz from 180 Hz, or from 130 Hz for the shotgun.
    Mix(b, Env(Sine(len, [&](double t) { return (shotgun ? 90 : 140) * std::exp(-t * 6) + 40; }), 0.0005, 0.12), 0,
        1.2f);
    b = Drive(b, 4);
    // The low-pass follows the drive on purpose, to dull the harsh overtones that the distortion
    // adds.
    b = Filter(b, "lp", shotgun ? 3500 : 5000);
    return Reverb(b, 1.6, 0.3, 0.8);
}

Buf Reload(Rng& r, int part) {
    Buf b = Silence(0.5);
    if (part == 0) {  // magazine out: slide and click
        Mix(b, Env(Filter(Noise(0.2, r), "bp", 2500, 2), 0.02, 0.04));
        Mix(b, Click(r, 3000), 0.12, 1.2f);
    } else if (part == 1) {  // magazine in: knock and latch
        Mix(b, Env(Filter(Noise(0.1, r), "lp", 800), 0.001, 0.02), 0, 1.0f);
        Mix(b, Click(r, 4000), 0.05, 1.0f);
    } else {  // slide racked
        Mix(b, Env(Filter(Noise(0.12, r), "bp", 1800, 1.5), 0.005, 0.03));
        Mix(b, Click(r, 3500), 0.09, 1.4f);
        Mix(b, Click(r, 2600), 0.16, 1.0f);
    }
    return b;
}

Buf Swing(Rng& r, double speed) {
    double len = 0.45;
    Buf b = Noise(len, r);
    // The centre rises from 300 Hz and falls back, peaking halfway: 1500, 1800 and 2100 Hz for
    // speeds 0.8, 1.0 and 1.2. The speed changes the pitch, not the length.
    b = Sweep(b, [&](double t) { return 300 + 1500 * std::sin(kPi * std::min(1.0, t / len)) * speed; }, 2.0);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(std::pow(std::sin(kPi * T(i) / len), 2));
    return b;
}

Buf Hit(Rng& r, bool flesh) {
    Buf b = Silence(0.5);
    if (flesh) {
        Mix(b, Env(Filter(Noise(0.4, r), "lp", 900), 0.001, 0.05));
        Mix(b, Env(Sine(0.4, [](double t) { return 90 - 30 * t; }), 0.001, 0.07), 0, 0.8f);
        Mix(b, Env(Filter(Noise(0.3, r), "bp", 1600, 2), 0.01, 0.05), 0.02, 0.4f);  // squelch
    } else {
        Mix(b, Env(Filter(Noise(0.4, r), "bp", 1200, 1.2), 0.0005, 0.03));
        Mix(b, Env(Filter(Noise(0.4, r), "hp", 4000), 0.0005, 0.01), 0, 0.5f);
    }
    return Drive(b, 2);
}

// A growl: buzzing low voice through a moving vowel.
Buf Growl(Rng& r, double seconds, double pitch, double vowel) {
    Buf src = Silence(seconds);
    double ph = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        double t = T(i);
        double f = pitch * (1 + 0.08 * std::sin(2 * kPi * 5.5 * t) + 0.03 * r.Uniform());
        ph += f / kRate;
        // The fraction of the phase, stretched to run from -1 to 1, is a sawtooth whose many
        // harmonics give the two sweeps below something to shape.
        src[i] = static_cast<float>(2 * (ph - std::floor(ph)) - 1) + 0.4f * r.Uniform();
    }
    // The two resonances move against each other: for a vowel of 500 this one climbs from 400 to
    // 600 Hz while the next falls from 1430 to 1040 Hz.
    Buf b = Sweep(src, [&](double t) { return vowel * (0.8 + 0.4 * t / seconds); }, 3);
    Mix(b, Sweep(src, [&](double t) { return vowel * 2.6 * (1.1 - 0.3 * t / seconds); }, 5), 0, 0.5f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(std::sin(kPi * T(i) / seconds));
    return Reverb(Drive(b, 3), 1.2, 0.3, 0.5);
}

Buf Heartbeat(double bpm, double seconds) {
    Buf b = Silence(seconds);
    double period = 60.0 / bpm;
    // At 62 bpm the period is 0.968 s, so 9.68 s holds ten beats and the file repeats in time.
    // Beats stop 0.3 s before the end to leave room for the thumps.
    for (double t = 0.05; t < seconds - 0.3; t += period) {
        for (auto [off, amp] : {std::pair{0.0, 1.0f}, std::pair{0.22, 0.7f}}) {
            Buf thump = Env(Sine(0.4, [](double x) { return 55 - 15 * x; }), 0.008, 0.07);
            Mix(thump, Env(Sine(0.4, [](double) { return 110.0; }), 0.004, 0.03), 0, 0.3f);
            Mix(b, thump, t + off, amp);
        }
    }
    return Filter(b, "lp", 400);
}

Buf Drone(Rng& r, double seconds, double root, double dissonance) {
    Buf b = Silence(seconds);
    // Slowly beating low partials, one of them a little off.
    for (auto [mult, amp] : {std::pair{1.0, 1.0}, std::pair{1.5, 0.5}, std::pair{2.0, 0.35},
                             std::pair{1.0 + dissonance, 0.45}, std::pair{0.5, 0.6}}) {
        // Each partial gets its own slow drift of 0.05 to 0.12 Hz, so they do not move in step. A
        // root of 55 with dissonance 0.06 adds a tone near 58.3 Hz that beats about 3.3 times a
        // second.
        double lfo = 0.05 + 0.07 * r.Uniform(0, 1);
        Mix(b, Sine(seconds, [&](double t) { return root * mult * (1 + 0.003 * std::sin(2 * kPi * lfo * t)); }, amp));
    }
    Buf air = Filter(Rumble(seconds, r), "lp", 250);
    Mix(b, air, 0, 2.0f);
    Buf whistle = Sweep(Noise(seconds, r), [&](double t) { return 900 + 300 * std::sin(2 * kPi * 0.03 * t); }, 20);
    Mix(b, whistle, 0, 0.4f);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] *= static_cast<float>(0.75 + 0.25 * std::sin(2 * kPi * T(i) / seconds * 3));
    // The cross-fade takes 2 s off the requested length, so callers that need an exact duration
    // ask for 2 s more.
    return MakeLoop(Reverb(b, 2.0, 0.4, 0.0), 2.0);
}

Buf Ambience(Rng& r, double seconds, double tone) {
    Buf b = Filter(Rumble(seconds, r), "lp", tone);
    Buf wind = Sweep(Noise(seconds, r), [&](double t) { return 500 + 250 * std::sin(2 * kPi * 0.05 * t); }, 4);
    Mix(b, wind, 0, 0.15f);
    // A far knock now and then.
    for (double t = 3.1; t < seconds - 1; t += 5.3 + r.Uniform(0, 2)) {
        Buf knock = Env(Filter(Noise(0.3, r), "lp", 500), 0.002, 0.04);
        Mix(b, Reverb(knock, 2.0, 0.7, 0.8), t, 0.3f);
    }
    return MakeLoop(b, 1.5);
}

Buf PhoneRing() {
    // Two bursts of a warbling bell, then silence; loops at 3 s.
    Buf b = Silence(3.0);
    for (double start : {0.0, 0.6}) {
        Buf burst = Silence(0.45);
        for (size_t i = 0; i < burst.size(); ++i) {
            double t = T(i);
            // Switching between full and quarter level 20 times a second imitates the clapper.
            double gate = std::sin(2 * kPi * 20 * t) > 0 ? 1 : 0.25;
            burst[i] = static_cast<float>(gate * (std::sin(2 * kPi * 1200 * t) * 0.6 + std::sin(2 * kPi * 1550 * t) * 0.4));
        }
        FadeIn(burst, 0.01);
        FadeOut(burst, 0.03);
        Mix(b, burst, start);
    }
    // The room has no tail, which keeps the ring at exactly 3 s for looping.
    return Filter(Reverb(b, 1.0, 0.2, 0.0), "bp", 1400, 0.8);
}

Buf PianoNote(double freq) {
    double len = 1.6;
    Buf b = Silence(len);
    for (int h = 1; h <= 8; ++h) {
        // The stretch grows with the harmonic: the eighth lies about 1.3 percent above a pure
        // multiple.
        double f = freq * h * std::sqrt(1 + 0.0004 * h * h);  // slight stretch
        // Harmonics only rise from here, so the first one above the limit ends the loop.
        if (f > kRate * 0.45) break;
        double amp = 1.0 / (h * h * 0.6 + 0.4);
        // Higher harmonics fade sooner, with a time constant of 0.69 s for the first and 0.26 s
        // for the eighth, so the note mellows as it rings.
        Mix(b, Env(Sine(len, [&](double) { return f; }), 0.003, 0.9 / (1 + 0.3 * h)), 0, static_cast<float>(amp));
    }
    // Seeded from the whole part of the frequency, so a note sounds the same wherever it is used
    // and takes no draws from the caller's generator.
    Rng r(static_cast<unsigned>(freq));
    Buf hammer = Env(Filter(Noise(0.05, r), "bp", freq * 4, 1), 0.001, 0.01);
    Mix(b, hammer, 0, 0.2f);
    FadeOut(b, 0.2);
    return Reverb(b, 1.3, 0.2, 0.4);
}

// ---- music and interface sounds of the catalogues ----

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A struck bell: inharmonic partials with long, partial-dependent decays.
Buf Bell(double freq, double seconds, double decay) {
    Buf b = Silence(seconds);
    const std::pair<double, double> partials[] = {{0.5, 0.5}, {1.0, 1.0}, {1.19, 0.45}, {1.56, 0.35},
                                                  {2.0, 0.3},  {2.74, 0.2}, {3.76, 0.12}};
    for (auto [mult, amp] : partials) {
        double f = freq * mult;
        if (f > kRate * 0.45) continue;
        // Low partials outlast high ones: with a decay of 3 the hum at 0.5 has a time constant of
        // 2.7 s, the partial at 3.76 about 0.7 s.
        Mix(b, Env(Sine(seconds, [&](double t) { return f * (1 + 0.0015 * std::sin(2 * kPi * 4 * t)); }), 0.002,
                   decay / (0.6 + mult)),
            0, static_cast<float>(amp));
    }
    return b;
}

// A music-box tine: a bright fundamental and two inharmonic partials.
Buf Tine(double freq, double seconds) {
    Buf b = Env(Sine(seconds, [&](double) { return freq; }), 0.001, 0.9);
    Mix(b, Env(Sine(seconds, [&](double) { return freq * 3.9; }), 0.001, 0.25), 0, 0.3f);
    // There is no upper limit here as in Bell, so the frequency must stay below about 1198 Hz for
    // this partial to fit under 11025 Hz.
    Mix(b, Env(Sine(seconds, [&](double) { return freq * 9.2; }), 0.0005, 0.06), 0, 0.15f);
    return b;
}

// Slowly swelling tones a semitone apart: the sound of something wrong.
Buf Cluster(Rng& r, double seconds, double root, int voices) {
    Buf b = Silence(seconds);
    for (int v = 0; v < voices; ++v) {
        double f = root * std::pow(2.0, v / 12.0);
        double wob = 0.1 + 0.2 * r.Uniform(0, 1);
        // Dividing by the number of voices keeps their sum within 1 however many there are.
        Mix(b, Sine(seconds, [&](double t) { return f * (1 + 0.004 * std::sin(2 * kPi * wob * t)); }),
            0, 1.0f / voices);
    }
    return b;
}

// The main menu: a lonely minor piano figure over a low drone, in a big room.
Buf MenuTheme(Rng& r) {
    const double len = 32;
    // The two extra seconds make up for the cross-fade inside Drone, and the resize below pins the
    // length exactly.
    Buf b = Drone(r, len + 2, 41.2, 0.04);
    for (auto& v : b) v *= 0.5f;
    b.resize(static_cast<size_t>(len * kRate));
    // A minor, falling: A4 E4 F4 E4 ... C4 B3 A3, one note every two seconds.
    const double notes[] = {69, 64, 65, 64, 60, 59, 57, -1, 69, 64, 65, 67, 64, 62, 60, -1};
    Buf piano = Silence(len);
    for (int i = 0; i < 16; ++i) {
        // A negative entry is a rest.
        if (notes[i] < 0) continue;
        double at = 0.5 + 2.0 * i;
        Mix(piano, PianoNote(Midi(notes[i])), at, 0.5f);
        // Every fourth step is doubled two octaves lower, which marks the bars.
        if (i % 4 == 0) Mix(piano, PianoNote(Midi(notes[i] - 24)), at, 0.35f);
    }
    Mix(b, Reverb(piano, 2.2, 0.45, 0.0), 0, 1.4f);
    return MakeLoop(b, 1.5);
}

// The nightmare: a semitone cluster that swells, a heart that stumbles,
// metal scraping far away, and wind.
Buf Nightmare(Rng& r) {
    const double len = 26;
    Buf b = Cluster(r, len, 73.4, 5);
    // The level is 0.45 at both ends and 1 in the middle, so the loop joins at its quietest.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(0.45 + 0.55 * std::pow(std::sin(kPi * T(i) / len), 2));
    Buf wind = Sweep(Noise(len, r), [&](double t) { return 400 + 350 * std::sin(2 * kPi * t / 13); }, 6);
    Mix(b, wind, 0, 0.25f);
    Buf beats = Silence(len);
    // Each call gives a single double thump, because 0.9 s has room for one beat at 70 bpm. The
    // random gap of 0.9 to 1.4 s makes the rhythm uneven.
    for (double t = 1.0; t < len - 1; t += 0.9 + 0.5 * r.Uniform(0, 1)) Mix(beats, Heartbeat(70, 0.9), t, 0.8f);
    Mix(b, beats, 0, 0.9f);
    for (double t = 4.0; t < len - 3; t += 7.5) Mix(b, Creak(r, 2.2, 22), t, 0.35f);
    Buf shriek = Sweep(Noise(len, r), [&](double t) { return 2500 + 800 * std::sin(2 * kPi * t / 26); }, 30);
    Mix(b, shriek, 0, 0.12f);
    return MakeLoop(Reverb(Drive(b, 1.5), 1.8, 0.35, 0.0), 2.0);
}

// The death screen: a low boom, then a bell tolling over a dark pad.
Buf GameOverTheme(Rng& r) {
    const double len = 20;
    Buf b = Cluster(r, len, 55, 3);
    for (auto& v : b) v *= 0.5f;
    Buf boom = Env(Filter(Noise(3, r), "lp", 200), 0.005, 0.6);
    Mix(boom, Env(Sine(3, [](double t) { return 48 - 10 * t; }), 0.005, 0.8), 0, 1.2f);
    Mix(b, boom, 0, 1.2f);
    // The bell tolls at 0, 5, 10 and 15 s, and each toll lasts 5 s, so the last one ends with the
    // piece and does not lengthen it.
    for (double t = 0.0; t < len - 1; t += 5.0) Mix(b, Bell(98, 5.0, 3.0), t, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(0.8 + 0.2 * std::sin(2 * kPi * T(i) / len));
    return MakeLoop(Reverb(b, 2.4, 0.45, 0.0), 1.0);
}

// The theatre of the mall: a worn-out music box waltzing in an empty hall,
// its spring running unevenly.
Buf TheaterTheme(Rng& r) {
    const double len = 28.8;  // twelve bars of three beats at 75 bpm
    const double beat = 0.8;
    // E minor, a small waltz, two four-bar phrases and a falling answer.
    const double tune[] = {76, 79, 83, 81, 79, 76, 78, 75, 71, 76, -1, -1, 76, 79, 83, 84, 83, 81,
                           79, 78, 76, 75, 76, -1, 72, 71, 69, 67, 66, 64, 63, 64, 66, 64, -1, -1};
    // One second of spare room lets late notes ring on; the resize after the loop cuts it back to
    // the length of the tune.
    Buf box = Silence(len + 1);
    for (int i = 0; i < 36; ++i) {
        if (tune[i] < 0) continue;
        // The pitch wanders by up to 1.2 percent over 17 steps, a cycle that does not line up with
        // the three-beat bars.
        double drift = 1 + 0.012 * std::sin(2 * kPi * i / 17.0);  // the spring
        // The melody comes in up to 20 ms late while the bass stays on the beat. A rest skips
        // both.
        Mix(box, Tine(Midi(tune[i]) * drift, 1.2), i * beat + 0.02 * r.Uniform(0, 1), 0.6f);
        if (i % 3 == 0) Mix(box, Tine(Midi(tune[i] - 24) * drift, 1.2), i * beat, 0.35f);
    }
    box.resize(static_cast<size_t>(len * kRate));
    Buf b = Reverb(box, 2.6, 0.5, 0.0);
    Buf room = Filter(Rumble(len, r), "lp", 140);
    Mix(b, room, 0, 1.2f);
    Mix(b, Cluster(r, len, 41.2, 2), 0, 0.15f);
    return MakeLoop(b, 1.0);
}

// The transitions: a deep pulse, a slow heart, and metal knocking in the dark.
Buf TransitionsTheme(Rng& r) {
    const double len = 30;
    Buf b = Drone(r, len + 2, 36.7, 0.08);
    b.resize(static_cast<size_t>(len * kRate));
    for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(0.7 + 0.3 * std::sin(2 * kPi * 0.25 * T(i)));
    Mix(b, Heartbeat(48, len), 0, 0.6f);
    for (double t = 2.5; t < len - 2; t += 4.0 + 3.0 * r.Uniform(0, 1)) {
        // A metal footstep serves as the knock; the low-pass and the long, mostly wet room push it
        // into the distance.
        Buf knock = Footstep("metal", r);
        Mix(b, Reverb(Filter(knock, "lp", 1800), 2.4, 0.7, 1.5), t, 0.35f);
    }
    return MakeLoop(b, 1.5);
}

// A menu click: a soft, low knock with a short room.
Buf StylizedClick(Rng& r) {
    Buf b = Click(r, 1400);
    Mix(b, Env(Sine(0.3, [](double t) { return 180 - 60 * t; }), 0.001, 0.03), 0, 0.6f);
    return Reverb(b, 0.9, 0.25, 0.3);
}

// A dark two-note chime: a falling minor third on a small bell.
Buf StylizedNotification() {
    Buf b = Silence(1.6);
    Mix(b, Bell(Midi(76), 1.4, 1.2), 0, 0.6f);
    // The second bell enters at 0.18 s while the first still rings, and ends at 1.58 s, inside the
    // 1.6 s buffer.
    Mix(b, Bell(Midi(73), 1.4, 1.4), 0.18, 0.6f);
    FadeOut(b, 0.3);
    return Reverb(b, 1.2, 0.3, 0.5);
}

// A heavy mechanical button.
Buf HeavyClick(Rng& r) {
    Buf b = Click(r, 2600);
    // The second click, 45 ms later and lower, is heard as the button reaching its stop.
    Mix(b, Click(r, 1900), 0.045, 0.8f);
    Mix(b, Env(Filter(Noise(0.1, r), "lp", 500), 0.001, 0.012), 0.045, 0.6f);
    return b;
}

// The flashlight's switch: a stiff snap through a plastic body.
Buf SwitchClick(Rng& r) {
    Buf b = Click(r, 3800);
    Mix(b, Env(Filter(Noise(0.12, r), "bp", 900, 3), 0.0005, 0.01), 0.003, 0.7f);
    Mix(b, Click(r, 3000), 0.06, 0.35f);
    return b;
}

// An item lands in the bag: a low hit and a metallic shimmer dying away.
Buf PickupImpact(Rng& r) {
    Buf b = Env(Filter(Noise(1.2, r), "lp", 350), 0.002, 0.08);
    Mix(b, Env(Sine(1.2, [](double t) { return 70 - 25 * t; }), 0.002, 0.18), 0, 1.0f);
    Mix(b, Bell(Midi(62), 1.2, 0.8), 0.01, 0.25f);
    return Reverb(Drive(b, 1.8), 1.5, 0.3, 0.6);
}

// espeak-ng through posix_spawnp (no shell); false when it is not there.
bool Speak(const std::string& voice, const std::string& text, const fs::path& wav) {
    // The text is one argument of its own, so spaces and quotes in it need no escaping.
    std::vector<std::string> args = {"espeak-ng", "-v", voice, "-s", "115", "-p", "70", "-a", "150",
                                     "-w",        wav.string(), text};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not be changed or destroyed before
    // the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Output and errors of the child are redirected so that they do not mix with this program's
    // own messages.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 0, 0);
    int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A successful spawn is not enough, since some systems report a missing program through the
    // exit status. The file must exist as well.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(wav);
}

Buf ReadMono(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> all(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    Buf out(static_cast<size_t>(info.frames));
    // Frames are interleaved, so stepping by the channel count keeps the first channel and drops
    // the others.
    for (size_t i = 0; i < out.size(); ++i) out[i] = all[i * static_cast<size_t>(info.channels)];
    if (info.samplerate != kRate) {  // linear resampling
        Buf rs(static_cast<size_t>(double(out.size()) * kRate / info.samplerate));
        for (size_t i = 0; i < rs.size(); ++i) {
            // From 16000 Hz, output sample 10 falls at position 7.256, so it is blended from
            // samples 7 and 8 with weight 0.256 on the latter.
            double x = double(i) * info.samplerate / kRate;
            size_t a = static_cast<size_t>(x);
            double fr = x - a;
            // The index is capped at the last sample, because the neighbour of the final position
            // would lie past the end.
            float va = out[std::min(a, out.size() - 1)], vb = out[std::min(a + 1, out.size() - 1)];
            rs[i] = static_cast<float>(va + (vb - va) * fr);
        }
        out = rs;
    }
    return out;
}

// The crying voice on the telephone: shaky, band-limited, with line hiss.
Buf PhoneVoice(Buf speech, Rng& r) {
    for (size_t i = 0; i < speech.size(); ++i)
        speech[i] *= static_cast<float>(0.7 + 0.3 * std::sin(2 * kPi * 6.5 * T(i) + 0.5 * std::sin(2 * kPi * 0.8 * T(i))));
    Buf b = Filter(Filter(speech, "hp", 350), "lp", 3200);
    // Levelled before the hiss is added, so the hiss keeps the same proportion whatever the
    // loudness of the speech.
    Normalize(b, 0.8f);
    Buf hiss = Filter(Noise(double(b.size()) / kRate, r), "bp", 2000, 0.7);
    Mix(b, hiss, 0, 0.03f);
    Buf out = Silence(0.3);
    Mix(out, b, 0.3);
    // Mixing silence in at the very end adds no sound; it makes the buffer 0.4 s longer as a
    // pause.
    Mix(out, Silence(0.4), double(out.size()) / kRate);
    return out;
}

Buf ToneVoice(Rng& r, double seconds) {
    // Without espeak-ng: a wavering, sobbing tone in the voice's place.
    Buf b = Sine(seconds, [&](double t) { return 330 + 40 * std::sin(2 * kPi * 0.9 * t) + 15 * std::sin(2 * kPi * 6 * t); });
    // The squared sine swells and dies about 1.3 times a second, which gives the sobs.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(std::pow(std::fabs(std::sin(kPi * T(i) * 1.3)), 2));
    return PhoneVoice(b, r);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
        return 2;
    }
    g_out = argv[1];
    fs::create_directories(g_out);
    unsigned seed = 1;
    // Seeds are handed out in order of use, so a call inserted among those below shifts the seed
    // of every later one and changes its file.
    auto rng = [&] { return Rng(seed++); };

    for (const char* s : {"wood", "stone", "metal", "flesh"})
        for (int i = 1; i <= 4; ++i) {
            Rng r = rng();
            Write(std::string("footsteps/") + s + "_" + std::to_string(i) + ".wav", Footstep(s, r), 0.8f);
        }

    { Rng r = rng(); Write("doors/creak_1.wav", Creak(r, 1.6, 45)); }
    { Rng r = rng(); Write("doors/creak_2.wav", Creak(r, 2.2, 30)); }
    { Rng r = rng(); Write("doors/slam.wav", Slam(r)); }
    { Rng r = rng(); Buf b = Click(r, 2500); Mix(b, Click(r, 1800), 0.08); Mix(b, Click(r, 2200), 0.15); Write("doors/locked.wav", Reverb(b, 0.8, 0.2, 0.3), 0.7f); }
    { Rng r = rng(); Buf b = Click(r, 3000); Mix(b, Reload(r, 1), 0.1); Write("doors/unlock.wav", b, 0.7f); }
    { Rng r = rng(); Buf b = Creak(r, 0.9, 60); Mix(b, Click(r, 2000), 0, 0.8f); Write("doors/open.wav", b); }

    { Rng r = rng(); Write("ui/click_1.wav", Click(r, 3200), 0.6f); }
    { Rng r = rng(); Write("ui/click_2.wav", Click(r, 2200), 0.6f); }
    { Buf b = Sine(0.15, [](double t) { return 600 + 600 * t; }, 0.5); FadeOut(b, 0.1); Write("ui/select.wav", b, 0.5f); }
    { Buf b = Sine(0.4, [](double t) { return 300 - 120 * t; }, 0.5); FadeOut(b, 0.3); Write("ui/back.wav", b, 0.5f); }

    { Rng r = rng(); Write("weapons/pistol_shot.wav", Shot(r, false)); }
    { Rng r = rng(); Write("weapons/shotgun_shot.wav", Shot(r, true)); }
    { Rng r = rng(); Write("weapons/empty_click.wav", Click(r, 2800), 0.6f); }
    // The loop index chooses the part of the reload, while file names count from 1.
    for (int i = 0; i < 3; ++i) { Rng r = rng(); Write("weapons/reload_" + std::to_string(i + 1) + ".wav", Reload(r, i), 0.8f); }
    for (int i = 0; i < 3; ++i) { Rng r = rng(); Write("weapons/swing_" + std::to_string(i + 1) + ".wav", Swing(r, 0.8 + 0.2 * i), 0.7f); }
    for (int i = 0; i < 2; ++i) { Rng r = rng(); Write("hits/flesh_" + std::to_string(i + 1) + ".wav", Hit(r, true)); }
    for (int i = 0; i < 2; ++i) { Rng r = rng(); Write("hits/wall_" + std::to_string(i + 1) + ".wav", Hit(r, false), 0.8f); }
    { Rng r = rng(); Buf b = Hit(r, true); Mix(b, Drive(Env(Noise(0.5, r), 0.001, 0.08), 3), 0, 0.6f); Write("hits/headshot.wav", Reverb(b, 1.0, 0.3, 0.4)); }

    { Rng r = rng(); Write("enemies/engage_1.wav", Growl(r, 1.4, 85, 500)); }
    { Rng r = rng(); Write("enemies/engage_2.wav", Growl(r, 1.1, 70, 420)); }
    { Rng r = rng(); Write("enemies/attack_1.wav", Growl(r, 0.6, 110, 650)); }
    { Rng r = rng(); Write("enemies/attack_2.wav", Growl(r, 0.5, 95, 700)); }
    { Rng r = rng(); Write("enemies/hurt_1.wav", Growl(r, 0.45, 150, 800)); }
    { Rng r = rng(); Write("enemies/death_1.wav", Growl(r, 2.0, 60, 380)); }
    { Rng r = rng(); Write("enemies/grounded.wav", Slam(r), 0.7f); }
    { Rng r = rng(); Write("enemies/scream.wav", Growl(r, 1.5, 320, 1400)); }

    Write("music/heartbeat.ogg", Heartbeat(62, 9.68), 0.9f);  // ten beats, loops
    // Eleven beats at 110 bpm take exactly 6 s.
    Write("music/heartbeat_fast.ogg", Heartbeat(110, 6.0), 0.9f);
    { Rng r = rng(); Write("music/drone_house.ogg", Drone(r, 40, 55, 0.06), 0.7f); }
    { Rng r = rng(); Write("music/drone_mall.ogg", Drone(r, 40, 49, 0.11), 0.7f); }
    { Rng r = rng(); Write("music/drone_menu.ogg", Drone(r, 30, 41.2, 0.04), 0.7f); }
    { Rng r = rng(); Write("ambience/house.ogg", Ambience(r, 24, 180), 0.6f); }
    { Rng r = rng(); Write("ambience/mall.ogg", Ambience(r, 24, 260), 0.6f); }

    Write("phone/ring.wav", PhoneRing(), 0.7f);
    { Rng r = rng(); Buf b = Click(r, 1500); Mix(b, Env(Filter(Noise(0.2, r), "lp", 700), 0.005, 0.04), 0.05); Write("phone/pick_up.wav", b, 0.7f); }
    { Rng r = rng(); Buf b = Env(Filter(Noise(0.3, r), "lp", 500), 0.002, 0.05); Mix(b, Click(r, 1200), 0.02); Write("phone/hang_up.wav", b, 0.8f); }

    // Piano: two octaves from C4, sharps written with "s" ("cs4" is C sharp 4).
    const char* names[] = {"c", "cs", "d", "ds", "e", "f", "fs", "g", "gs", "a", "as", "b"};
    // 25 notes include the C at both ends, from c4 to c6.
    for (int n = 0; n < 25; ++n) {
        int midi = 60 + n;
        double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        // Note 61 gives index 1 and octave 61 / 12 - 1 = 4, hence "cs4".
        std::string name = std::string(names[midi % 12]) + std::to_string(midi / 12 - 1);
        Write("piano/" + name + ".ogg", PianoNote(f), 0.8f);
    }

    { Rng r = rng(); Buf b = Filter(Noise(2.5, r), "bp", 3000, 0.5); FadeIn(b, 0.05); FadeOut(b, 0.3); Write("items/recorder_empty.ogg", b, 0.3f); }
    { Rng r = rng(); Buf b = Sine(0.35, [](double t) { return 500 + 900 * t; }, 0.4); FadeOut(b, 0.2); Mix(b, Click(r, 2000)); Write("items/pickup.wav", b, 0.6f); }
    { Rng r = rng(); Buf b = Filter(Noise(0.6, r), "bp", 1200, 2); b = Env(b, 0.1, 0.2); Write("items/use_heal.wav", b, 0.6f); }

    // The voice on the telephone, in every voiced language.
    struct Line { const char* suffix; const char* voice; const char* text; };
    const Line lines[] = {
        {"eng", "en+f3", "Please... help me... It is so dark here... Don't leave me alone..."},
        {"rus", "ru+f3", "Пожалуйста... помоги мне... Здесь так темно... Не оставляй меня..."},
        {"ger", "de+f3", "Bitte... hilf mir... Es ist so dunkel hier... Lass mich nicht allein..."},
        {"fre", "fr+f3", "S'il te plaît... aide-moi... Il fait si noir ici... Ne me laisse pas seule..."},
        {"spa", "es+f3", "Por favor... ayúdame... Está tan oscuro aquí... No me dejes sola..."},
        {"por", "pt+f3", "Por favor... ajuda-me... Está tão escuro aqui... Não me deixes sozinha..."},
    };
    // The process id keeps two runs at the same time from sharing the file.
    fs::path tmp = fs::temp_directory_path() / ("soundgen_" + std::to_string(getpid()) + ".wav");
    bool spoke = true;
    for (const Line& l : lines) {
        // Taken before speech is tried, so a language uses the same seed whether or not espeak-ng
        // works.
        Rng r = rng();
        Buf voice;
        if (Speak(l.voice, l.text, tmp)) voice = PhoneVoice(ReadMono(tmp), r);
        if (voice.empty()) {
            // A single language falling back to the tone is enough to add the note to the closing
            // message.
            spoke = false;
            voice = ToneVoice(r, 4.0);
        }
        Write(std::string("voices/phone_cry_") + l.suffix + ".ogg", voice, 0.8f);
    }
    // Removing a file that was not made is no error, so this also holds when no speech was
    // produced.
    fs::remove(tmp);

    // Music loops and interface sounds of the catalogues; fixed seeds of their
    // own, so the files above stay as they are.
    { Rng r(1001); Write("music/main_menu.ogg", MenuTheme(r), 0.7f); }
    { Rng r(1002); Write("music/start_nightmare.ogg", Nightmare(r), 0.7f); }
    { Rng r(1003); Write("music/game_over.ogg", GameOverTheme(r), 0.7f); }
    { Rng r(1004); Write("music/theater.ogg", TheaterTheme(r), 0.6f); }
    { Rng r(1005); Write("music/transitions_1.ogg", TransitionsTheme(r), 0.7f); }
    { Rng r(1011); Write("ui/stylized_click.wav", StylizedClick(r), 0.6f); }
    Write("ui/stylized_notification.ogg", StylizedNotification(), 0.5f);
    { Rng r(1012); Write("ui/click_5.wav", HeavyClick(r), 0.6f); }
    { Rng r(1013); Write("ui/click_6.wav", SwitchClick(r), 0.6f); }
    { Rng r(1014); Write("items/pickup_impact.ogg", PickupImpact(r), 0.7f); }

    std::printf("soundgen: %d files, %.1f MB%s\n", g_files, g_bytes / 1e6, spoke ? "" : " (voices as tones: no espeak-ng)");
    return 0;
}
