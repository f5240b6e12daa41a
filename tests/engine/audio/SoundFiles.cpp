#include "SoundFiles.h"

#include <array>

namespace hound::test {

namespace {

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// Vorbis packs fields from the lowest bit of each byte up.
class Bits {
public:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) bytes_ += '\0';
            if ((value >> i) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    void text(const std::string& t) {
        for (char c : t) put(static_cast<unsigned char>(c), 8);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    int used_ = 0;
};

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, most significant bit first.
std::uint32_t oggCrc(const std::string& page) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (unsigned char c : page) crc = (crc << 8) ^ table[((crc >> 24) ^ c) & 0xff];
    return crc;
}

std::string oggPage(const std::vector<std::string>& packets, std::uint8_t flags, std::uint64_t granule,
                    std::uint32_t sequence) {
    std::string lacing;
    std::string body;
    for (const std::string& p : packets) {
        std::size_t n = p.size();
        while (n >= 255) {
            lacing += static_cast<char>(255);
            n -= 255;
        }
        lacing += static_cast<char>(n);
        body += p;
    }
    std::string page = "OggS";
    page += '\0';  // version
    page += static_cast<char>(flags);
    put32(page, static_cast<std::uint32_t>(granule));
    put32(page, static_cast<std::uint32_t>(granule >> 32));
    put32(page, 0x686f756e);  // the stream's serial number
    put32(page, sequence);
    put32(page, 0);  // the checksum, filled in below
    page += static_cast<char>(lacing.size());
    page += lacing;
    page += body;
    std::uint32_t crc = oggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    return page;
}

}  // namespace

std::string wavFile(int encoding, int channels, int frequency, int bitsPerSample, const std::string& data) {
    std::string fmt;
    put16(fmt, static_cast<std::uint32_t>(encoding));
    put16(fmt, static_cast<std::uint32_t>(channels));
    put32(fmt, static_cast<std::uint32_t>(frequency));
    put32(fmt, static_cast<std::uint32_t>(frequency * channels * bitsPerSample / 8));
    put16(fmt, static_cast<std::uint32_t>(channels * bitsPerSample / 8));
    put16(fmt, static_cast<std::uint32_t>(bitsPerSample));
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    put32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    if (data.size() % 2) body += '\0';
    std::string file = "RIFF";
    put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string wav16(int channels, int frequency, const std::vector<std::int16_t>& samples) {
    std::string data;
    for (std::int16_t s : samples) put16(data, static_cast<std::uint16_t>(s));
    return wavFile(1, channels, frequency, 16, data);
}

std::string silentWav(int channels, int frequency, int frames) {
    return wavFile(1, channels, frequency, 16, std::string(static_cast<std::size_t>(frames * channels * 2), '\0'));
}

std::string silentOggVorbis(int channels, int frequency, int frames) {
    Bits id;
    id.put(1, 8);
    id.text("vorbis");
    id.put(0, 32);  // version
    id.put(static_cast<std::uint32_t>(channels), 8);
    id.put(static_cast<std::uint32_t>(frequency), 32);
    id.put(0, 32);
    id.put(0, 32);
    id.put(0, 32);                   // bit rates: unknown
    id.put(8, 4);                    // short blocks of 2^8 samples
    id.put(8, 4);                    // long blocks the same
    id.put(1, 8);                    // framing

    Bits comment;
    comment.put(3, 8);
    comment.text("vorbis");
    comment.put(0, 32);  // no vendor
    comment.put(0, 32);  // no comments
    comment.put(1, 8);

    Bits setup;
    setup.put(5, 8);
    setup.text("vorbis");
    setup.put(0, 8);         // one codebook:
    setup.put(0x564342, 24); //   its sync pattern
    setup.put(1, 16);        //   one dimension
    setup.put(2, 24);        //   two entries
    setup.put(0, 1);         //   not ordered
    setup.put(0, 1);         //   not sparse
    setup.put(0, 5);         //   both one bit long
    setup.put(0, 5);
    setup.put(0, 4);         //   no lookup table
    setup.put(0, 6);         // one time-domain transform,
    setup.put(0, 16);        //   a placeholder
    setup.put(0, 6);         // one floor:
    setup.put(1, 16);        //   of type 1
    setup.put(0, 5);         //   with no partitions
    setup.put(0, 2);         //   multiplier 1
    setup.put(0, 4);         //   range bits 0
    setup.put(0, 6);         // one residue:
    setup.put(0, 16);        //   type 0
    setup.put(0, 24);        //   begins at 0
    setup.put(0, 24);        //   ends at 0
    setup.put(0, 24);        //   partitions of 1
    setup.put(0, 6);         //   one classification
    setup.put(0, 8);         //   classified by codebook 0
    setup.put(0, 3);         //   no books in its cascade
    setup.put(0, 1);
    setup.put(0, 6);         // one mapping:
    setup.put(0, 16);        //   type 0
    setup.put(0, 1);         //   one submap
    setup.put(0, 1);         //   no coupling
    setup.put(0, 2);         //   reserved
    setup.put(0, 8);         //   the submap: unused time setting,
    setup.put(0, 8);         //   floor 0,
    setup.put(0, 8);         //   residue 0
    setup.put(0, 6);         // one mode:
    setup.put(0, 1);         //   short blocks
    setup.put(0, 16);        //   window 0
    setup.put(0, 16);        //   transform 0
    setup.put(0, 8);         //   mapping 0
    setup.put(1, 1);         // framing

    // Each audio packet: "audio", mode 0, every channel's floor unused: silence.
    // A packet of short blocks adds 128 samples after the first.
    Bits audio;
    audio.put(0, 1);
    for (int c = 0; c < channels; ++c) audio.put(0, 1);
    int packets = frames / 128 + 1;
    std::vector<std::string> sound(static_cast<std::size_t>(packets), audio.bytes());

    std::string file = oggPage({id.bytes()}, 0x02, 0, 0);
    file += oggPage({comment.bytes(), setup.bytes()}, 0, 0, 1);
    file += oggPage(sound, 0x04, static_cast<std::uint64_t>(frames), 2);
    return file;
}

}  // namespace hound::test
