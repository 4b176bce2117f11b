#pragma once
// Sounds and music of the data set: short synthesised sound effects written as PCM WAVE files,
// and short songs encoded as Ogg Vorbis.

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn::Gen {

constexpr int kSampleRate = 22050;

// Mono samples -1..1 for a sound described by `depicts` (what it sounds like); the id varies
// the variants of one kind of sound.
std::vector<float> SynthesiseSound(const std::string& id, const std::string& depicts);

// A 16-bit mono PCM WAVE file.
std::vector<std::uint8_t> EncodeWave(const std::vector<float>& samples, int sampleRate);

// A short looping tune for a song name (menu, ingame1, ...), a few seconds long.
std::vector<float> ComposeSong(const std::string& name);

// Ogg Vorbis at low quality; the stream serial number comes from `serial`, so the bytes are the
// same on every run. Empty on failure.
std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int sampleRate, int serial);

}  // namespace Vorn::Gen
