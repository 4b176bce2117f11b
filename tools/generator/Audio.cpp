/*
 * Synthesises short sound effects and music loops as float sample vectors at kSampleRate, then
 * encodes them as 16-bit PCM WAVE bytes or as Ogg Vorbis through libvorbis. SynthesiseSound picks
 * one recipe by keyword tests on the description joined with the id. It mixes tones, filtered
 * noise and voice-like glides into one growing buffer, then normalises it. ComposeSong builds a
 * four-bar loop with the same tone helper. Every generator adds into the buffer and resizes it to
 * fit, so sounds overlap by start time rather than replace each other. The only randomness is a
 * hash of the id or name, so the same input always gives the same samples.
 */
#include "tools/generator/Audio.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

#include <vorbis/vorbisenc.h>

#include "tools/generator/PaintKit.h"

namespace Vorn::Gen {

namespace {

// Deterministic noise (xorshift), -1..1.
class Noise {
public:
    // A zero seed is replaced by 1 because an xorshift state of zero stays zero forever.
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 1u) {}
    float Next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        // The low 24 bits divided by 0x7FFFFF give 0 to just over 2, so the result spans -1 to
        // about 1.0000001.
        return (mState & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;
    }

private:
    std::uint32_t mState;
};

// `word` standing alone: no letter right before or after it.
bool HasWord(const std::string& text, const char* word) {
    const std::string w = word;
    // Each hit restarts the search one character later, so a match inside a longer word does not
    // hide a later standalone one: in "output, puff out" the hit at 0 is rejected because 'p'
    // follows, and the final "out" is accepted.
    for (std::size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1)) {
        const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + w.size();
        // Reaching the end of the text counts as a word boundary.
        const bool endsWord = end >= text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

std::vector<float> Silence(float seconds) {
    // The length is truncated: 0.05 s gives 1102 zero samples, not 1102.5.
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

// Rises linearly from 0 to 1 over `attack` seconds, then falls linearly and reaches 0 at `length`;
// the 0.001 floor prevents division by zero when length does not exceed attack.
float Envelope(float t, float attack, float length) {
    if (t < attack)
        return t / attack;
    return std::max(0.0f, 1.0f - (t - attack) / std::max(0.001f, length - attack));
}

// A tone with a few harmonics and an exponential decay, added at `start` seconds.
void AddTone(std::vector<float>& out, float start, float seconds, float frequency, float volume, float decay = 6.0f) {
    const std::size_t first = static_cast<std::size_t>(start * kSampleRate);
    const std::size_t count = static_cast<std::size_t>(seconds * kSampleRate);
    // The buffer grows with zeros, so a sound may start past the current end; existing samples are
    // kept and added to.
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = i / float(kSampleRate);
        // The min term is a 5 ms linear ramp (200 per second) that avoids a click at onset; with
        // decay 6 the amplitude is exp(-3), about 0.05, after half a second.
        const float env = std::min(1.0f, t * 200.0f) * std::exp(-decay * t);
        const float phase = 2 * kPi * frequency * t;
        // The fundamental is mixed with its second and third harmonics at 0.3 and 0.1 of its
        // level, so peaks can exceed `volume` until Normalise rescales them.
        out[first + i] += volume * env * (std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase));
    }
}

// Noise through a one-pole low-pass whose cut-off moves from `from` to `to` (0..1 coefficients).
void AddNoise(std::vector<float>& out, float start, float seconds, float from, float to, float volume, Noise& noise,
              float attack = 0.005f) {
    const std::size_t first = static_cast<std::size_t>(start * kSampleRate);
    const std::size_t count = static_cast<std::size_t>(seconds * kSampleRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    // Filter state starts at zero on each call, so separate bursts do not carry over into each
    // other.
    float state = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = i / float(kSampleRate);
        // The coefficient moves linearly over the sound: near 1 the noise passes almost raw and
        // bright, near 0 it is smoothed into a dull rumble.
        const float k = from + (to - from) * (t / seconds);
        state += k * (noise.Next() - state);
        // The shared Noise object keeps advancing across calls, so repeated bursts differ from
        // each other but stay reproducible for one seed.
        out[first + i] += volume * Envelope(t, attack, seconds) * state * 2.0f;
    }
}

// A voiced sound: a buzzy pitch glide shaped by a soft vowel filter.
void AddVoice(std::vector<float>& out, float start, float seconds, float pitchFrom, float pitchTo, float volume) {
    const std::size_t first = static_cast<std::size_t>(start * kSampleRate);
    const std::size_t count = static_cast<std::size_t>(seconds * kSampleRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    float phase = 0, low = 0, band = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = i / float(kSampleRate);
        const float pitch = pitchFrom + (pitchTo - pitchFrom) * (t / seconds);
        // Phase counts cycles; a 6 Hz vibrato of plus or minus 2% rides on the gliding pitch.
        phase += (pitch * (1.0f + 0.02f * std::sin(2 * kPi * 6 * t))) / kSampleRate;
        // Wrapping keeps phase in 0..1, so the sawtooth below stays in -1..1.
        phase -= std::floor(phase);
        const float saw = 2 * phase - 1;
        // State-variable filter around a vowel-like resonance.
        const float f = 2 * std::sin(kPi * 800.0f / kSampleRate);
        low += f * band;
        // 0.5 is the damping term; smaller values would ring more sharply at the resonance.
        const float high = saw - low - 0.5f * band;
        band += f * high;
        // Band-pass and low-pass outputs are mixed, with a 20 ms attack to avoid a click.
        out[first + i] += volume * Envelope(t, 0.02f, seconds) * (0.6f * band + 0.4f * low);
    }
}

// Scales every sample by the same factor so the largest absolute value equals `peak`; signs are
// kept.
void Normalise(std::vector<float>& samples, float peak) {
    float highest = 0;
    for (const float s : samples)
        highest = std::max(highest, std::fabs(s));
    // An empty or all-zero buffer is left unchanged, which avoids a division by zero.
    if (highest <= 0)
        return;
    for (float& s : samples)
        s = s * peak / highest;
}

}  // namespace

std::vector<float> SynthesiseSound(const std::string& id, const std::string& depictsText) {
    // The id is appended to the description, so keywords in either one select the recipe.
    const std::string depicts = Lower(depictsText + " " + id);
    const std::uint32_t seed = Hash(id);
    Noise noise(seed);
    // (seed >> 8) % 7 is 0..6, which gives pitch factors from 1.00 to 1.30 in steps of 0.05; a
    // remainder of 3 makes every pitched part 15% higher.
    const float variant = 1.0f + ((seed >> 8) % 7) / 20.0f;  // small pitch differences between variants
    std::vector<float> out;
    // Branches are tried in order and only the first match plays, so narrower tests come first: a
    // rumbling ceiling is caught here before the generic boom branch, and "pop" is skipped when
    // "sparkle" is present so that one reaches the chime branch.
    if (Has(depicts, "rumbl") && Has(depicts, "ceiling")) {
        // Long crush: must outlast the collapse it accompanies.
        AddNoise(out, 0, 2.7f, 0.02f, 0.05f, 0.9f, noise, 0.3f);
        // Eight low tones 0.3 s apart, rising from 50 to 85 Hz; the last ends at 2.5 s, inside the
        // 2.7 s noise bed.
        for (int i = 0; i < 8; ++i)
            AddTone(out, 0.3f * i, 0.4f, 50.0f + 5 * i, 0.3f, 5);
    } else if (Has(depicts, "pop") && !Has(depicts, "sparkle")) {
        AddNoise(out, 0, 0.12f, 0.9f, 0.3f, 0.9f, noise, 0.001f);
        AddTone(out, 0, 0.1f, 180 * variant, 0.5f, 40);
    } else if (Has(depicts, "laugh") || Has(depicts, "giggle") || Has(depicts, "chuckle")) {
        // High voices use 320 Hz and others 170 Hz, both scaled by variant.
        const bool high = Has(depicts, "girl") || Has(depicts, "boy") || Has(depicts, "giggle");
        const float pitch = (high ? 320.0f : 170.0f) * variant;
        // Four syllables 0.17 s apart, each 0.13 s long, each gliding down and starting 4% lower
        // than the one before: the first runs from 1.05 to 0.95 of the pitch, the last from 0.93
        // to 0.83.
        for (int i = 0; i < 4; ++i)
            AddVoice(out, 0.17f * i, 0.13f, pitch * (1.05f - 0.04f * i), pitch * (0.95f - 0.04f * i), 0.8f);
    } else if (Has(depicts, "ouch") || Has(depicts, "cry") || Has(depicts, "aww") || Has(depicts, "ahh") ||
               Has(depicts, "scream") || Has(depicts, "whoa") || Has(depicts, "yell") || Has(depicts, "shout") ||
               Has(depicts, "oh dear") || Has(depicts, "wheee")) {
        const bool high = Has(depicts, "girl") || Has(depicts, "boy") || Has(depicts, "woman") || Has(depicts, "wheee");
        const float pitch = (high ? 380.0f : 200.0f) * variant;
        // Screams and yells last 0.7 s and other exclamations 0.35 s, each a single glide from 1.2
        // down to 0.75 of the pitch.
        const float length = Has(depicts, "scream") || Has(depicts, "yell") ? 0.7f : 0.35f;
        AddVoice(out, 0, length, pitch * 1.2f, pitch * 0.75f, 0.9f);
    } else if (Has(depicts, "splat") || Has(depicts, "splash") || Has(depicts, "water") || Has(depicts, "munch") ||
               Has(depicts, "slurp") || Has(depicts, "eating") || Has(depicts, "sticky")) {
        // Only "pouring" lengthens the wash to 0.8 s; the falling coefficient makes it go from
        // bright to dull.
        AddNoise(out, 0, Has(depicts, "pouring") ? 0.8f : 0.3f, 0.5f, 0.05f, 0.9f, noise, 0.003f);
        AddTone(out, 0, 0.15f, 90 * variant, 0.4f, 20);
    } else if (Has(depicts, "smash") || Has(depicts, "plate") || Has(depicts, "crash")) {
        AddNoise(out, 0, 0.4f, 0.95f, 0.4f, 0.9f, noise, 0.001f);
        // Five tones 30 ms apart, from 2200 to 3680 Hz before variant, form the shattering ring;
        // "buzz" adds 110, 220 and 330 Hz starting at 0.25 s.
        for (int i = 0; i < 5; ++i)
            AddTone(out, 0.03f * i, 0.2f, (2200.0f + 370 * i) * variant, 0.15f, 20);
        if (Has(depicts, "buzz"))
            for (int i = 0; i < 3; ++i)
                AddTone(out, 0.25f, 0.3f, 110.0f * (i + 1), 0.2f, 4);
    } else if (Has(depicts, "boom") || Has(depicts, "cannon") || Has(depicts, "explosion") || Has(depicts, "rumble") ||
               Has(depicts, "firework")) {
        // Noise filtered from 0.3 down to 0.02 over 0.6 s, under a 60 Hz tone, gives a low thump
        // with a darkening tail.
        AddNoise(out, 0, 0.6f, 0.3f, 0.02f, 1.0f, noise, 0.002f);
        AddTone(out, 0, 0.5f, 60 * variant, 0.6f, 6);
    } else if (Has(depicts, "smack") || Has(depicts, "punch") || Has(depicts, "thud") || Has(depicts, "knock") ||
               Has(depicts, "heartbeat") || Has(depicts, "footsteps") || Has(depicts, "clunk") ||
               Has(depicts, "clank") || Has(depicts, "clack")) {
        // Footsteps give six hits 0.09 s apart, knocks and heartbeats two hits 0.16 s apart, and
        // everything else one hit; "clank" raises the tone from 80 to 420 Hz.
        const int hits = Has(depicts, "footsteps") ? 6 : (Has(depicts, "knock") || Has(depicts, "heartbeat") ? 2 : 1);
        const float gap = Has(depicts, "footsteps") ? 0.09f : 0.16f;
        for (int i = 0; i < hits; ++i) {
            AddNoise(out, gap * i, 0.08f, 0.4f, 0.05f, 0.8f, noise, 0.001f);
            AddTone(out, gap * i, 0.12f, (Has(depicts, "clank") ? 420.0f : 80.0f) * variant, 0.6f, 25);
        }
    } else if (Has(depicts, "whoosh") || Has(depicts, "swoosh") || Has(depicts, "throw") || Has(depicts, "swing") ||
               Has(depicts, "launch") || Has(depicts, "whistle") || HasWord(depicts, "puff") || Has(depicts, "whirr") ||
               Has(depicts, "deflat") || Has(depicts, "raspberry")) {
        // "out" uses HasWord, so it must stand alone; a falling sound sweeps the filter from
        // bright to dull, any other sound from dull to bright.
        const bool falling = Has(depicts, "descending") || HasWord(depicts, "out");
        AddNoise(out, 0, 0.4f, falling ? 0.6f : 0.05f, falling ? 0.05f : 0.6f, 0.8f, noise, 0.15f);
        if (Has(depicts, "whistle") || Has(depicts, "deflat") || Has(depicts, "raspberry"))
            AddVoice(out, 0, 0.5f, 900 * variant, 400 * variant, 0.5f);
    } else if (Has(depicts, "boing") || Has(depicts, "bounce") || Has(depicts, "spring") || HasWord(depicts, "hop")) {
        // The sound is built in its own buffer and then assigned, so it replaces `out` rather than
        // adding to it.
        const float length = Has(depicts, "bounce") ? 0.2f : 0.4f;
        std::vector<float> tone(static_cast<std::size_t>(length * kSampleRate));
        float phase = 0;
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const float t = i / float(kSampleRate);
            // Phase counts cycles without wrapping; an 18 Hz wobble of plus or minus 30% around
            // 220·variant Hz gives the springy sound, which decays as exp(-8t).
            phase += (220.0f * variant * (1.0f + 0.3f * std::sin(2 * kPi * 18 * t))) / kSampleRate;
            tone[i] = std::sin(2 * kPi * phase) * std::exp(-8 * t);
        }
        out = tone;
    } else if (Has(depicts, "buzzer") || Has(depicts, "negative") || HasWord(depicts, "boop")) {
        // Odd multiples 140, 420 and 700 Hz at volumes 0.5, 0.5/3 and 0.1 give a hollow,
        // square-like buzz.
        for (int i = 1; i <= 5; i += 2)
            AddTone(out, 0, 0.35f, 140.0f * i, 0.5f / i, 4);
    } else if (Has(depicts, "click") || HasWord(depicts, "tick") || HasWord(depicts, "blip") ||
               Has(depicts, "shutter") || Has(depicts, "counting")) {
        // Counting ticks and "very short" clicks last 30 ms and others 60 ms; the 0.5 ms attack
        // keeps the edge sharp.
        const float length = Has(depicts, "counting") || Has(depicts, "very short") ? 0.03f : 0.06f;
        AddNoise(out, 0, length, 0.9f, 0.5f, 0.7f, noise, 0.0005f);
        AddTone(out, 0, length, 1800 * variant, 0.3f, 60);
        if (Has(depicts, "shutter"))
            AddNoise(out, 0.08f, 0.25f, 0.7f, 0.2f, 0.4f, noise);
    } else if (Has(depicts, "sad") || Has(depicts, "lose") || Has(depicts, "failed")) {
        // Four descending tones 0.22 s apart, each ringing 0.5 s, so they overlap.
        const float notesHz[] = {392, 349, 311, 262};
        for (int i = 0; i < 4; ++i)
            AddTone(out, 0.22f * i, 0.5f, notesHz[i], 0.5f, 4);
    } else if (Has(depicts, "chime") || Has(depicts, "jingle") || Has(depicts, "fanfare") || HasWord(depicts, "ring") ||
               Has(depicts, "coin") || Has(depicts, "cash") || Has(depicts, "sparkle") || Has(depicts, "clink") ||
               Has(depicts, "jackpot") || Has(depicts, "praise") || Has(depicts, "paper")) {
        const bool big =
            Has(depicts, "fanfare") || Has(depicts, "jingle") || Has(depicts, "jackpot") || Has(depicts, "completed");
        const float base =
            (Has(depicts, "coin") || Has(depicts, "clink") || Has(depicts, "sparkle") ? 1046.0f : 523.0f) * variant;
        const float steps[] = {1.0f, 1.26f, 1.5f, 2.0f, 2.52f, 3.0f};
        // Big cues play all six ratios 0.12 s apart, others only the first three 0.08 s apart;
        // coin-like sounds start at 1046 Hz, twice the 523 Hz base.
        const int count = big ? 6 : 3;
        for (int i = 0; i < count; ++i)
            AddTone(out, (big ? 0.12f : 0.08f) * i, 0.5f, base * steps[i], 0.4f, 5);
    } else if (Has(depicts, "creak") || Has(depicts, "mechanical") || HasWord(depicts, "rise") ||
               Has(depicts, "door")) {
        // A slow glide rising from 90 to 140 Hz through the vowel filter.
        AddVoice(out, 0, 0.5f, 90 * variant, 140 * variant, 0.7f);
    } else {
        // Fallback for descriptions that match no keyword: a short beep.
        AddTone(out, 0, 0.2f, 660 * variant, 0.6f, 10);
    }
    // Keeps the result non-empty with 1102 zero samples, which Normalise then leaves unchanged.
    if (out.empty())
        out = Silence(0.05f);
    // The peak is always 0.8 whatever was mixed, so the volume arguments above only set the
    // balance within one sound.
    Normalise(out, 0.8f);
    return out;
}

std::vector<std::uint8_t> EncodeWave(const std::vector<float>& samples, int sampleRate) {
    std::vector<std::uint8_t> bytes;
    // 44 header bytes plus two bytes per sample.
    bytes.reserve(44 + samples.size() * 2);
    // Values are written lowest byte first, the little-endian order RIFF uses.
    const auto put32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto put16 = [&bytes](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto tag = [&bytes](const char* text) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(text[i]));
    };
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The RIFF size counts everything after this field: the 4-byte "WAVE" tag, the 24-byte fmt
    // chunk and the 8-byte data header make 36, plus the sample bytes.
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    // The fmt body is 16 bytes: format, channels, sample rate, byte rate, block align and bits per
    // sample.
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(sampleRate));
    // Byte rate for one 16-bit channel is two bytes per frame, so 22050 Hz gives 44100 bytes per
    // second; the next field is that two-byte block size.
    put32(static_cast<std::uint32_t>(sampleRate * 2));
    put16(2);
    put16(16);
    tag("data");
    put32(dataSize);
    for (const float s : samples) {
        // Clamped and then scaled by 32767, so ±1.0 maps to ±32767 and -32768 never appears; 0.5
        // gives 16383.5, which rounds to 16384.
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Casting through int16_t keeps the two's-complement bit pattern, so -1 is written as
        // bytes FF FF.
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return bytes;
}

std::vector<float> ComposeSong(const std::string& name) {
    const std::uint32_t seed = Hash(name);
    // Only the name "closed" selects the minor scale and the slower tempo.
    const bool sad = name == "closed";
    // Seconds per arpeggio step: 0.16 for "minigame", 0.24 for "menu" and "closed", 0.19
    // otherwise; a song is 32 steps, so 0.19 gives 6.08 s.
    const float tempo = name == "minigame" ? 0.16f : (name == "menu" || sad ? 0.24f : 0.19f);
    // A four-chord loop with an arpeggio on top and a bass note per bar.
    const float major[] = {0, 2, 4, 5, 7, 9, 11, 12};
    const float minor[] = {0, 2, 3, 5, 7, 8, 10, 12};
    const float* scale = sad ? minor : major;
    const int progression[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}, {0, 3, 4, 0}};
    // seed % 4 picks one of the four chord orders; each entry is the scale degree of one bar.
    const int* chords = progression[seed % 4];
    // The root is 220 Hz raised by 0 to 4 semitones from the seed; seed % 5 == 2 gives
    // 220·2^(2/12), about 247 Hz.
    const float root = 220.0f * std::pow(2.0f, float(seed % 5) / 12.0f);
    std::vector<float> out;
    const int stepsPerBar = 8;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = chords[bar];
        const float barStart = bar * stepsPerBar * tempo;
        // A bass note an octave below the root on the chord's degree, held for the whole bar with
        // a slow decay.
        AddTone(out, barStart, stepsPerBar * tempo, root / 2 * std::pow(2.0f, scale[chord % 7] / 12.0f), 0.35f, 1.5f);
        for (int step = 0; step < stepsPerBar; ++step) {
            // Each step climbs the chord by 0, 2 or 4 degrees, cycling every three steps, and a
            // clear seed bit (bit bar + step, 0 to 10) adds seven degrees; chord 4 at step 2 with
            // the bit set gives degree 8.
            const int degree = chord + (step % 3) * 2 + ((seed >> (bar + step)) & 1 ? 0 : 7);
            // Degrees of 7 or more play an octave up, with the scale indexed by degree % 7; in
            // major, degree 8 gives root·2·2^(2/12).
            const float octave = degree >= 7 ? 2.0f : 1.0f;
            const float frequency = root * octave * std::pow(2.0f, scale[degree % 7] / 12.0f);
            // Each note lasts 1.5 steps, so neighbouring notes overlap.
            AddTone(out, barStart + step * tempo, tempo * 1.5f, frequency, 0.25f, 7);
        }
    }
    // Cuts the buffer to exactly 32 steps, dropping the tails of the last notes that ring past the
    // end, so the loop length is exact.
    out.resize(static_cast<std::size_t>(4 * stepsPerBar * tempo * kSampleRate));
    Normalise(out, 0.7f);
    return out;
}

std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int sampleRate, int serial) {
    std::vector<std::uint8_t> bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at VBR quality 0.0; on failure the info is cleared and an empty vector is
    // returned.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.0f) != 0) {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    // The comment block stays empty; no tags are added.
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // `serial` becomes the logical stream serial number written into every page.
    ogg_stream_init(&stream, serial);

    // With force, ogg_stream_flush emits even partly filled pages; otherwise ogg_stream_pageout
    // emits only full pages, so packets can share pages.
    const auto flushPages = [&](bool force) {
        ogg_page page;
        while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            bytes.insert(bytes.end(), page.header, page.header + page.header_len);
            bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        }
    };

    ogg_packet header, headerComment, headerCode;
    // The three header packets must come before any audio, and the forced flush puts them on pages
    // of their own.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    flushPages(true);

    const auto drain = [&]() {
        // Pulls each ready analysis block, encodes it and passes the packets through bitrate
        // management into the stream; the null packet argument leaves the result in the block for
        // vorbis_bitrate_addblock.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flushPages(false);
            }
        }
    };
    constexpr std::size_t kChunk = 4096;
    // At most 4096 samples are fed per call; 10000 samples go in as 4096, 4096 and 1808.
    for (std::size_t done = 0; done < samples.size(); done += kChunk) {
        const std::size_t count = std::min(kChunk, samples.size() - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        // Only channel 0 is filled, matching the single channel set up above.
        std::memcpy(buffer[0], samples.data() + done, count * sizeof(float));
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Writing zero samples marks the end of the stream, so the final drain emits the last packets
    // and the forced flush writes the last partial page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    flushPages(true);

    // Structures are cleared in the reverse order of their setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

}  // namespace Vorn::Gen
