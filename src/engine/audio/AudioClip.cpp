/*
 * Checks sound files when they are loaded and decodes them to interleaved 16-bit samples on
 * request. loadClip() picks the format from the first four bytes, not the file's extension, and
 * keeps only the path and the Info. decode() therefore opens the file again, and for WAV repeats
 * the header walk to find the samples. A bad file throws LoadError at load, whereas decode()
 * answers failure with an empty vector.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/scene/LoadError.h"

namespace hound {

namespace {

// --- WAV: a RIFF file of chunks; "fmt " says the sample format, "data" holds them ---

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// Only info outlives loading; the other fields serve to find and convert the samples. A dataOffset
// of 0 means no data chunk was found, as the 12-byte RIFF header rules that position out.
struct WavLayout {
    AudioClip::Info info;
    std::uint16_t encoding = 0;
    int bitsPerSample = 0;
    std::streamoff dataOffset = 0;
    std::uint32_t dataBytes = 0;
};

// Assembles the bytes by shifts, so the host's byte order does not matter: 44 AC 00 00 in hex
// gives 44100. The top byte is widened to unsigned first, to keep it from being shifted into an
// int's sign bit.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Empty on success, else what is wrong. `fileSize` is the file's length in bytes: the
// samples a header claims must be in the file, or playing it would allocate what the
// header says (up to 4 GB for a file of a few bytes).
std::string readWavLayout(std::ifstream& in, std::uintmax_t fileSize, WavLayout& out) {
    // The size field in bytes 4 to 7 is not checked; the walk relies on the chunk sizes and the
    // file's real length.
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) || std::memcmp(riff + 8, "WAVE", 4))
        return "not a RIFF WAVE file";
    bool haveFormat = false;
    unsigned char header[8];
    while (in.read(reinterpret_cast<char*>(header), 8)) {
        std::uint32_t size = le32(header + 4);
        // Position of the chunk's contents, used for both the samples' offset and the jump to the
        // next chunk.
        std::streamoff body = in.tellg();
        if (!std::memcmp(header, "fmt ", 4)) {
            unsigned char fmt[40] = {};
            // Reads at most 40 bytes of a longer chunk; what a shorter one lacks stays zero. The
            // first 16 are required, as they hold all the fields read below except the sub-format.
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), std::min<std::uint32_t>(size, sizeof fmt)))
                return "its format chunk is cut short";
            out.encoding = le16(fmt);
            out.info.channels = le16(fmt + 2);
            out.info.frequency = static_cast<int>(le32(fmt + 4));
            out.bitsPerSample = le16(fmt + 14);
            // Those two bytes sit at offsets 24 and 25, hence the minimum size of 26.
            if (out.encoding == kExtensible && size >= 26) out.encoding = le16(fmt + 24);  // the sub-format's first two bytes
            haveFormat = true;
        } else if (!std::memcmp(header, "data", 4)) {
            if (!haveFormat) return "its samples come before their format";
            // In a 1000-byte file whose samples start at byte 44, at most 956 bytes can be
            // claimed.
            const std::uintmax_t held = fileSize - static_cast<std::uintmax_t>(body);
            if (size > held)
                return "its data chunk claims " + std::to_string(size) + " bytes, and the file holds " + std::to_string(held) +
                       " after its header";
            out.dataOffset = body;
            out.dataBytes = size;
            break;
        }
        in.clear();
        // Seeks from the chunk's start, so it does not matter how much of it was read. A chunk of
        // 5 bytes takes up 6.
        in.seekg(body + size + (size & 1));  // chunks are padded to an even size
    }
    if (!haveFormat) return "it has no format chunk";
    if (out.dataOffset == 0) return "it has no data chunk";
    bool pcm = out.encoding == kPcm && (out.bitsPerSample == 8 || out.bitsPerSample == 16 || out.bitsPerSample == 24 ||
                                        out.bitsPerSample == 32);
    bool flt = out.encoding == kFloat && out.bitsPerSample == 32;
    if (!pcm && !flt)
        return "its samples are in an unsupported encoding (" + std::to_string(out.encoding) + ", " +
               std::to_string(out.bitsPerSample) + " bits)";
    if (out.info.channels < 1 || out.info.frequency < 1) return "it gives no channels or no sample rate";
    // One frame holds a sample for each channel: 16-bit stereo takes 4 bytes, so 10 bytes of data
    // count as 2 samples and the odd 2 are dropped. The checks above keep the frame size from
    // being zero.
    std::uint32_t frame = static_cast<std::uint32_t>(out.info.channels) * static_cast<std::uint32_t>(out.bitsPerSample / 8);
    out.info.samples = out.dataBytes / frame;
    if (out.info.samples == 0) return "it holds no samples";
    out.info.format = AudioClip::Format::Wav;
    return {};
}

// Converts one sample of one channel to 16 bits. Expects an encoding and width that
// readWavLayout() has accepted, with all the sample's bytes present at p.
std::int16_t wavSample(const unsigned char* p, const WavLayout& w) {
    if (w.encoding == kFloat) {
        std::uint32_t bits = le32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Clamping comes first because float samples may exceed 1 and would not fit in 16 bits.
        // 1.0 becomes 32767 and -1.0 becomes -32767.
        return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f));
    }
    switch (w.bitsPerSample) {
        // 128 is silence: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        case 8: return static_cast<std::int16_t>((p[0] - 128) << 8);  // 8-bit WAV is unsigned
        case 16: return static_cast<std::int16_t>(le16(p));
        // Little-endian puts the least significant bytes first, so skipping one here, or two for
        // 32 bits, keeps the top 16 bits.
        case 24: return static_cast<std::int16_t>(le16(p + 1));
        default: return static_cast<std::int16_t>(le16(p + 2));
    }
}

// --- Ogg Vorbis ---

std::string readOggInfo(const std::filesystem::path& file, AudioClip::Info& out) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &error, nullptr);
    if (!v) return "not an Ogg Vorbis stream that can be read (stb_vorbis error " + std::to_string(error) + ")";
    stb_vorbis_info info = stb_vorbis_get_info(v);
    out.format = AudioClip::Format::OggVorbis;
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    // Counted per channel, as for WAV, so length in seconds is samples / frequency for both
    // formats.
    out.samples = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (out.samples == 0) return "it holds no samples";
    return {};
}

std::unique_ptr<AssetBase> loadClip(const std::filesystem::path& file, std::string_view path) {
    // Only builds the error, with the asset's path in front; the callers throw it.
    auto refuse = [&](const std::string& why) {
        return LoadError("sound \"" + std::string(path) + "\": " + why);
    };
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    // The error_code form does not throw, so a missing file is refused below with a LoadError like
    // any other.
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    std::array<char, 4> magic{};
    if (ec || !in.read(magic.data(), 4)) throw refuse("the file is too short to be a sound");
    AudioClip::Info info;
    if (!std::memcmp(magic.data(), "OggS", 4)) {
        if (std::string why = readOggInfo(file, info); !why.empty()) throw refuse(why);
    } else if (!std::memcmp(magic.data(), "RIFF", 4)) {
        // The magic bytes have been consumed, and readWavLayout() expects to start at the RIFF
        // header.
        in.seekg(0);
        WavLayout w;
        if (std::string why = readWavLayout(in, fileSize, w); !why.empty()) throw refuse(why);
        info = w.info;
    } else {
        throw refuse("neither Ogg Vorbis nor WAV");
    }
    return std::make_unique<AudioClip>(file, info);
}

}  // namespace

const AssetKind AudioClip::kAssetKind{"sound", &loadClip};

std::vector<std::int16_t> AudioClip::decode() const {
    std::vector<std::int16_t> out;
    if (info_.format == Format::OggVorbis) {
        int channels = 0, rate = 0;
        short* samples = nullptr;
        int frames = stb_vorbis_decode_filename(file_.string().c_str(), &channels, &rate, &samples);
        // frames counts per channel, so 1000 stereo frames are 2000 values. A failed decode gives
        // a count of zero or less and leaves out empty.
        if (frames > 0 && samples) out.assign(samples, samples + static_cast<std::ptrdiff_t>(frames) * channels);
        // stb_vorbis allocates the buffer with malloc and leaves freeing it to the caller; it is
        // null if nothing was decoded, which free accepts.
        std::free(samples);
        return out;
    }
    std::ifstream in(file_, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(file_, ec);
    WavLayout w;
    // The layout is checked afresh, since the file may have changed since loading.
    if (ec || !readWavLayout(in, fileSize, w).empty()) return out;
    std::vector<unsigned char> bytes(w.dataBytes);
    in.clear();
    in.seekg(w.dataOffset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::size_t width = static_cast<std::size_t>(w.bitsPerSample / 8);
    // Counts what was really read, so a short read yields only whole samples: 7 bytes of 16-bit
    // data give 3. This count covers all channels together, unlike info.samples.
    std::size_t count = static_cast<std::size_t>(in.gcount()) / width;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = wavSample(bytes.data() + i * width, w);
    return out;
}

}  // namespace hound
