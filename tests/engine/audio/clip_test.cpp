// Sound files as assets: WAV and Ogg Vorbis read for their format and length
// when a scene loads, refused with a message naming the file when they are not
// sounds, and decoded to 16-bit samples for the device.
#include "AudioTest.h"

#include <algorithm>

#include "SoundFiles.h"
#include "engine/scene/LoadError.h"

namespace hound::test {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::HasSubstr;

// Each case writes sound bytes into the test's assets folder, loads them by path through the asset
// system, and checks either what the clip reports or how the load is refused. The write has to
// come first, because the load reads the file at that path. Format fields, error texts and decoded
// samples are checked apart from each other. The function here builds a string from byte values,
// narrowing each to one char, so zeros and values above 127 can stand inside a file.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST_F(AudioTest, a_sound_file_is_read_for_its_format_and_length) {
    struct Case {
        const char* name;
        // In deep.wav, 16000 * 2 * 3 = 96000 bytes at 6 bytes a frame make 16000 frames, which is
        // one second at 16 kHz.
        std::string file;
        AudioClip::Format format;
        int channels, frequency;
        // Counted per channel: stereo.wav holds 22050 values but expects 11025, and 11025 / 44100
        // gives its 0.25 s.
        std::int64_t samples;
        float length;  // seconds
    } cases[] = {
        {"mono.wav", silentWav(1, 8000, 4000), AudioClip::Format::Wav, 1, 8000, 4000, 0.5f},
        {"stereo.wav", silentWav(2, 44100, 11025), AudioClip::Format::Wav, 2, 44100, 11025, 0.25f},
        {"bytes.wav", wavFile(1, 1, 8000, 8, std::string(2000, '\x80')), AudioClip::Format::Wav, 1, 8000, 2000, 0.25f},
        {"deep.wav", wavFile(1, 2, 16000, 24, std::string(16000 * 2 * 3, '\0')), AudioClip::Format::Wav, 2, 16000, 16000, 1},
        {"float.wav", wavFile(3, 1, 16000, 32, std::string(8000 * 4, '\0')), AudioClip::Format::Wav, 1, 16000, 8000, 0.5f},
        {"mono.ogg", silentOggVorbis(1, 8000, 4096), AudioClip::Format::OggVorbis, 1, 8000, 4096, 0.512f},
        {"stereo.ogg", silentOggVorbis(2, 16000, 2048), AudioClip::Format::OggVorbis, 2, 16000, 2048, 0.128f},
    };
    for (const Case& c : cases) {
        asset(std::string("sounds/") + c.name, c.file);
        const AudioClip& clip = assets().load<AudioClip>(std::string("sounds/") + c.name);
        EXPECT_EQ(clip.format(), c.format) << c.name;
        EXPECT_EQ(clip.channels(), c.channels) << c.name;
        EXPECT_EQ(clip.frequency(), c.frequency) << c.name;
        EXPECT_EQ(clip.samples(), c.samples) << c.name;
        EXPECT_FLOAT_EQ(clip.length(), c.length) << c.name;
    }
}

TEST_F(AudioTest, chunks_the_reader_does_not_know_are_skipped_even_at_odd_sizes) {
    std::string plain = silentWav(1, 8000, 800);
    // A three-byte "LIST" chunk (padded to four) between the header and "fmt ".
    std::string file = plain.substr(0, 12) + "LIST" + bytes({3, 0, 0, 0}) + "abc" + '\0' + plain.substr(12);
    asset("sounds/listed.wav", file);
    // A reader that stepped over only the three stated bytes would land on the pad byte and miss
    // "fmt ".
    EXPECT_EQ(assets().load<AudioClip>("sounds/listed.wav").samples(), 800);
}

TEST_F(AudioTest, a_file_that_is_not_a_sound_is_refused_by_name) {
    std::string wav = silentWav(1, 8000, 100);
    // 36 bytes are 12 of RIFF header, 8 of chunk header and 16 of format fields.
    std::string noData = wav.substr(0, 36);  // header and format, no samples chunk
    struct Case {
        const char* name;
        // cut.ogg keeps 40 bytes of a first page that is 58 long (27 of header, 1 of lacing, a
        // 30-byte packet), so it starts as Ogg does but ends inside that packet.
        std::string file;
        const char* why;
    } cases[] = {
        {"empty.wav", "", "too short"},
        {"note.ogg", "these are not the sounds you are looking for", "neither Ogg Vorbis nor WAV"},
        {"nodata.wav", noData, "no data chunk"},
        {"twelve.wav", wavFile(1, 1, 8000, 12, std::string(300, '\0')), "unsupported encoding"},
        {"quiet.wav", wavFile(1, 1, 8000, 16, ""), "no samples"},
        {"nochannels.wav", wavFile(1, 0, 8000, 16, std::string(100, '\0')), "no channels"},
        {"broken.ogg", "OggS" + std::string(200, 'x'), "not an Ogg Vorbis stream"},
        {"cut.ogg", silentOggVorbis(1, 8000, 1024).substr(0, 40), "not an Ogg Vorbis stream"},
    };
    for (const Case& c : cases) {
        std::string path = std::string("sounds/") + c.name;
        asset(path, c.file);
        try {
            assets().load<AudioClip>(path);
            // A load that returns never reaches the catch, so it has to fail here; the loop still
            // goes on to the other files.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr("sound \"" + path + "\""), HasSubstr(c.why)));
        }
    }
}

TEST_F(AudioTest, a_source_with_a_bad_clip_is_a_load_error_naming_the_object) {
    asset("sounds/note.wav", "RIFF, but no more");
    // The object is named by its path from the root, so the nested Voice is reported as Dog/Voice.
    std::string error = load(R"({"objects": [{"name": "Dog", "children": [{"name": "Voice", "components": [
        {"type": "AudioSource", "clip": "sounds/note.wav"}]}]}]})");
    EXPECT_THAT(error, AllOf(HasSubstr(R"(object "Dog/Voice")"), HasSubstr(R"(component "AudioSource")"),
                             HasSubstr(R"(field "clip")"), HasSubstr("sounds/note.wav")));
    error = load(R"({"objects": [{"name": "Dog", "components": [{"type": "AudioSource", "clip": "sounds/gone.ogg"}]}]})");
    EXPECT_THAT(error, AllOf(HasSubstr(R"(object "Dog")"), HasSubstr(R"(missing sound "sounds/gone.ogg")")));
}

TEST_F(AudioTest, wav_samples_decode_to_16_bits) {
    struct Case {
        const char* name;
        std::string file;
        // Unsigned bytes are centred on 128, so 0xff gives 127 * 256. 24-bit values are
        // little-endian and keep their top 16 bits: 0x123499 becomes 0x1234. Floats fit a scale of
        // 32767 with rounding: 0.5 gives 16383.5, hence 16384.
        std::vector<std::int16_t> samples;
    } cases[] = {
        {"s16.wav", wav16(2, 8000, {0, 1000, -1000, 32767}), {0, 1000, -1000, 32767}},
        {"u8.wav", wavFile(1, 1, 8000, 8, bytes({0x80, 0xff, 0x00})), {0, 127 * 256, -32768}},
        {"s24.wav", wavFile(1, 1, 8000, 24, bytes({0x99, 0x34, 0x12, 0x00, 0x00, 0x80})), {0x1234, -32768}},
        {"f32.wav", wavFile(3, 1, 8000, 32, bytes({0, 0, 0, 0x3f, 0, 0, 0x80, 0xbf, 0, 0, 0, 0x40})),
         {16384, -32767, 32767}},  // 0.5, -1 and 2 (clipped)
    };
    for (const Case& c : cases) {
        asset(std::string("sounds/") + c.name, c.file);
        EXPECT_EQ(assets().load<AudioClip>(std::string("sounds/") + c.name).decode(), c.samples) << c.name;
    }
}

TEST_F(AudioTest, ogg_vorbis_decodes_through_stb_vorbis) {
    asset("sounds/silence.ogg", silentOggVorbis(2, 8000, 1024));
    std::vector<std::int16_t> pcm = assets().load<AudioClip>("sounds/silence.ogg").decode();
    // Each() below passes on an empty list, so an empty decode has to be caught first.
    ASSERT_FALSE(pcm.empty());
    EXPECT_EQ(pcm.size() % 2, 0u) << "interleaved stereo";
    // Halved to count frames rather than values; the margin is one packet of 128 samples.
    EXPECT_NEAR(static_cast<double>(pcm.size() / 2), 1024, 128) << "about the stream's length";
    EXPECT_THAT(pcm, Each(0));
}

}  // namespace
}  // namespace hound::test
