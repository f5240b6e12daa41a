#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/scene/Asset.h"

namespace hound {

// A sound under assets/: Ogg Vorbis (.ogg, through stb_vorbis) or WAV (PCM of 8,
// 16, 24 or 32 bits, or 32-bit float). Loading reads the format and the length, so
// a file that is neither, or holds no samples, is refused when the scene loads; the
// device decodes the samples when it first plays the clip.
class AudioClip final : public AssetBase {
public:
    static const AssetKind kAssetKind;  // "sound"

    enum class Format { Wav, OggVorbis };

    struct Info {
        Format format = Format::Wav;
        int channels = 0;
        int frequency = 0;         // samples per second, per channel
        std::int64_t samples = 0;  // per channel
    };

    AudioClip(std::filesystem::path file, Info info) : file_(std::move(file)), info_(info) {}

    Format format() const { return info_.format; }
    int channels() const { return info_.channels; }
    int frequency() const { return info_.frequency; }
    std::int64_t samples() const { return info_.samples; }
    // Seconds at normal pitch.
    float length() const { return static_cast<float>(static_cast<double>(info_.samples) / info_.frequency); }
    const std::filesystem::path& file() const { return file_; }

    // The whole clip as interleaved signed 16-bit samples; empty if the file can no
    // longer be read.
    std::vector<std::int16_t> decode() const;

private:
    std::filesystem::path file_;
    Info info_;
};

}  // namespace hound
