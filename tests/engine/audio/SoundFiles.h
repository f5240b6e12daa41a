#pragma once
// Sound files made by the tests themselves, so every case says exactly what the
// file holds.
#include <cstdint>
#include <string>
#include <vector>

namespace hound::test {

// A RIFF WAVE file. `encoding` 1 is integer PCM, 3 float; `data` is the sample
// bytes as they go into the file.
std::string wavFile(int encoding, int channels, int frequency, int bitsPerSample, const std::string& data);
// 16-bit PCM from samples (interleaved).
std::string wav16(int channels, int frequency, const std::vector<std::int16_t>& samples);
// `frames` frames of silence.
std::string silentWav(int channels, int frequency, int frames);

// An Ogg Vorbis stream of silence: `frames` samples per channel at `frequency`,
// in packets of 128 samples, with the smallest setup a decoder accepts (one
// codebook, a floor that marks every channel unused).
std::string silentOggVorbis(int channels, int frequency, int frames);

}  // namespace hound::test
