/*
 * Builds a movie file in memory as nested RIFF chunks. CRiff appends values to one byte vector,
 * and each Begin needs a matching End, inner chunks closed before outer ones, because End measures
 * up to the current end of the vector. EncodeAvi encodes all frames to PNG first, since the
 * headers that precede the pictures state the largest frame's size. The offsets noted while the
 * pictures are appended then fill the index at the end.
 */
#include "tools/assetgen/AviWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace assetgen {
namespace {

class CRiff {
public:
    // Shifting the bytes out gives the little-endian order RIFF requires, whatever the host's own
    // order.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) m_Bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U16(uint16_t v) {
        m_Bytes.push_back(uint8_t(v));
        m_Bytes.push_back(uint8_t(v >> 8));
    }
    void FourCC(const char* code) { m_Bytes.insert(m_Bytes.end(), code, code + 4); }
    void Bytes(const std::vector<uint8_t>& b) { m_Bytes.insert(m_Bytes.end(), b.begin(), b.end()); }
    // Opens a chunk ("RIFF" and "LIST" take a form type): its size is filled in by End.
    size_t Begin(const char* id, const char* form = nullptr) {
        FourCC(id);
        // The position of the size field serves as the chunk's handle; End patches the zero
        // written here.
        size_t at = m_Bytes.size();
        U32(0);
        if (form) FourCC(form);
        return at;
    }
    // The size leaves out the id and the size field but includes a form type. The padding byte
    // comes after the size is taken, so only the enclosing chunks count it: a 5-byte payload
    // stores 5, yet adds 4 + 4 + 5 + 1 = 14 bytes to its parent.
    void End(size_t at) {
        const uint32_t size = uint32_t(m_Bytes.size() - at - 4);
        for (int i = 0; i < 4; ++i) m_Bytes[at + i] = uint8_t(size >> (8 * i));
        if (m_Bytes.size() & 1) m_Bytes.push_back(0);  // chunks start on even offsets
    }
    size_t Size() const { return m_Bytes.size(); }
    std::vector<uint8_t>& Out() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

}  // namespace

std::vector<uint8_t> EncodeAvi(const std::vector<CCanvas>& frames, int fps) {
    if (frames.empty() || fps <= 0) throw std::runtime_error("a movie needs frames and a rate");
    const int w = frames[0].W(), h = frames[0].H();
    std::vector<std::vector<uint8_t>> pngs;
    size_t largest = 0;
    for (const CCanvas& f : frames) {
        // The headers hold a single width and height for the whole stream.
        if (f.W() != w || f.H() != h) throw std::runtime_error("movie frames differ in size");
        pngs.push_back(f.EncodePNG(true));
        largest = std::max(largest, pngs.back().size());
    }
    const uint32_t count = uint32_t(frames.size());

    CRiff riff;
    size_t file = riff.Begin("RIFF", "AVI ");
    size_t hdrl = riff.Begin("LIST", "hdrl");
    size_t avih = riff.Begin("avih");
    // Whole microseconds only, so 30 fps gives 33333; the exact rate is the rate / scale pair in
    // strh.
    riff.U32(uint32_t(1000000 / fps));  // microseconds per frame
    riff.U32(uint32_t(largest * fps));  // max bytes per second
    riff.U32(0);                        // padding granularity
    riff.U32(0x10);                     // AVIF_HASINDEX
    riff.U32(count);
    riff.U32(0);  // initial frames
    riff.U32(1);  // streams
    riff.U32(uint32_t(largest));
    riff.U32(uint32_t(w));
    riff.U32(uint32_t(h));
    for (int i = 0; i < 4; ++i) riff.U32(0);
    riff.End(avih);

    size_t strl = riff.Begin("LIST", "strl");
    size_t strh = riff.Begin("strh");
    riff.FourCC("vids");
    riff.FourCC("MPNG");
    riff.U32(0);  // flags
    riff.U16(0);  // priority
    riff.U16(0);  // language
    riff.U32(0);  // initial frames
    riff.U32(1);  // scale
    riff.U32(uint32_t(fps));
    riff.U32(0);  // start
    riff.U32(count);
    riff.U32(uint32_t(largest));
    riff.U32(0xFFFFFFFFu);  // quality: default
    riff.U32(0);            // sample size: varies
    riff.U16(0);
    riff.U16(0);
    riff.U16(uint16_t(w));
    riff.U16(uint16_t(h));
    riff.End(strh);
    size_t strf = riff.Begin("strf");
    riff.U32(40);
    riff.U32(uint32_t(w));
    riff.U32(uint32_t(h));
    riff.U16(1);   // planes
    riff.U16(24);  // bits per pixel
    riff.FourCC("MPNG");
    riff.U32(uint32_t(w * h * 3));
    for (int i = 0; i < 4; ++i) riff.U32(0);
    riff.End(strf);
    riff.End(strl);
    riff.End(hdrl);

    size_t movi = riff.Begin("LIST", "movi");
    // movi is the position of the list's size field, so the form type lies 4 bytes on and the
    // first frame's offset is 4.
    const size_t moviData = movi + 4;  // index offsets count from the list's form type
    std::vector<uint32_t> offsets;
    for (const std::vector<uint8_t>& png : pngs) {
        // Taken before Begin, so that the offset points at the chunk's id and not at its data.
        offsets.push_back(uint32_t(riff.Size() - moviData));
        size_t chunk = riff.Begin("00dc");
        riff.Bytes(png);
        riff.End(chunk);
    }
    riff.End(movi);

    size_t idx1 = riff.Begin("idx1");
    for (size_t i = 0; i < pngs.size(); ++i) {
        riff.FourCC("00dc");
        riff.U32(0x10);  // AVIIF_KEYFRAME
        riff.U32(offsets[i]);
        // The PNG's own length without padding, equal to the size End stored for its chunk.
        riff.U32(uint32_t(pngs[i].size()));
    }
    riff.End(idx1);
    riff.End(file);
    return std::move(riff.Out());
}

}  // namespace assetgen
