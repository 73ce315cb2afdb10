// Movie generators: the game's movies as AVI files of MPEG-4 video, every
// frame drawn here and encoded through FFmpeg's libraries.
//
//   Intro  the maker's line over the stars, the vortex forming, the name
//          sliding in on both sides of it with a flash, a shine, then black.
//          Presents (the maker's line), Tagline (under the name)
//   Story  cards of text over the vortex with its ring of spheres: Card1,
//          Card2, ... (lines split at '|'), CardSeconds; Mood "rise" (the
//          vortex grows and brightens, the ring fills) or "fade" (it dims and
//          sleeps); Logo="1" ends on the name
//
// Both take Size ("W,H"), Rate (frames a second, "30" or "30000/1001"),
// Seconds (Intro), NameFace (the name's letters), TextFace (the lines),
// Quality (the encoder's quantiser, 2 best .. 31). Frames are drawn on worker
// threads in batches, then encoded in order; every number comes from the
// recipe, so the same recipe gives the same file.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Emblem.h"

namespace assetgen {
namespace {

// One frame being drawn: linear-ish RGB floats.
struct SFrame {
    int w = 0, h = 0;
    std::vector<float> px;  // r, g, b
    SFrame(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 3) {}
    float* At(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
    void Over(int x, int y, SRGBA c, float cover) {
        float a = Clamp01(c.a * cover);
        float* p = At(x, y);
        p[0] += (c.r - p[0]) * a, p[1] += (c.g - p[1]) * a, p[2] += (c.b - p[2]) * a;
    }
    void Add(int x, int y, float r, float g, float b) {
        float* p = At(x, y);
        p[0] += r, p[1] += g, p[2] += b;
    }
};

// ---- the encoder: AVI of MPEG-4 part 2 into memory ----

class CAviWriter {
public:
    CAviWriter(const CRecipe& r, int w, int h, AVRational rate) : m_Recipe(r), m_W(w), m_H(h) {
        const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!avi || !codec) r.Error("FFmpeg has no AVI muxer or MPEG-4 encoder");
        if (avformat_alloc_output_context2(&m_Format, avi, nullptr, nullptr) < 0) r.Error("no AVI context");
        m_Format->flags |= AVFMT_FLAG_BITEXACT;
        m_Io = avio_alloc_context(static_cast<unsigned char*>(av_malloc(65536)), 65536, 1, this, nullptr,
                                  &CAviWriter::WritePacket, &CAviWriter::Seek);
        m_Format->pb = m_Io;
        m_Stream = avformat_new_stream(m_Format, nullptr);
        m_Codec = avcodec_alloc_context3(codec);
        m_Codec->width = w;
        m_Codec->height = h;
        m_Codec->pix_fmt = AV_PIX_FMT_YUV420P;
        m_Codec->time_base = av_inv_q(rate);
        m_Codec->framerate = rate;
        m_Codec->gop_size = 15;
        m_Codec->max_b_frames = 0;
        m_Codec->thread_count = 1;
        m_Codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        m_Codec->global_quality = FF_QP2LAMBDA * std::clamp(r.Int("Quality", 4), 2, 31);
        if (m_Format->oformat->flags & AVFMT_GLOBALHEADER) m_Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_Codec, codec, nullptr) < 0) r.Error("the MPEG-4 encoder does not open");
        avcodec_parameters_from_context(m_Stream->codecpar, m_Codec);
        m_Stream->time_base = m_Codec->time_base;
        m_Stream->avg_frame_rate = rate;
        if (avformat_write_header(m_Format, nullptr) < 0) r.Error("cannot write the AVI header");
        m_Frame = av_frame_alloc();
        m_Frame->format = AV_PIX_FMT_YUV420P;
        m_Frame->width = w;
        m_Frame->height = h;
        av_frame_get_buffer(m_Frame, 0);
        m_Packet = av_packet_alloc();
        m_Scale = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_BITEXACT |
                                                                                       SWS_ACCURATE_RND,
                                 nullptr, nullptr, nullptr);
    }
    ~CAviWriter() {
        sws_freeContext(m_Scale);
        av_packet_free(&m_Packet);
        av_frame_free(&m_Frame);
        avcodec_free_context(&m_Codec);
        if (m_Io) av_free(m_Io->buffer);
        avio_context_free(&m_Io);
        avformat_free_context(m_Format);
    }
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    void Add(const SFrame& f) {
        // A slight lift of the darks (gamma 1.1), from a table.
        static const std::vector<uint8_t> curve = [] {
            std::vector<uint8_t> c(4097);
            for (size_t i = 0; i < c.size(); ++i) c[i] = uint8_t(std::lround(std::pow(float(i) / 4096.0f, 1.0f / 1.1f) * 255.0f));
            return c;
        }();
        m_Rgb.resize(size_t(m_W) * size_t(m_H) * 3);
        for (size_t i = 0; i < m_Rgb.size(); ++i) m_Rgb[i] = curve[size_t(Clamp01(f.px[i]) * 4096.0f)];
        av_frame_make_writable(m_Frame);
        const uint8_t* src[1] = {m_Rgb.data()};
        const int stride[1] = {m_W * 3};
        sws_scale(m_Scale, src, stride, 0, m_H, m_Frame->data, m_Frame->linesize);
        m_Frame->pts = m_Next++;
        m_Frame->quality = m_Codec->global_quality;
        Encode(m_Frame);
    }
    std::vector<uint8_t> Finish() {
        Encode(nullptr);
        if (av_write_trailer(m_Format) < 0) m_Recipe.Error("cannot finish the AVI file");
        avio_flush(m_Io);
        return m_Data;
    }

private:
    void Encode(AVFrame* frame) {
        if (avcodec_send_frame(m_Codec, frame) < 0) m_Recipe.Error("the encoder refused a frame");
        while (avcodec_receive_packet(m_Codec, m_Packet) == 0) {
            av_packet_rescale_ts(m_Packet, m_Codec->time_base, m_Stream->time_base);
            m_Packet->stream_index = m_Stream->index;
            if (av_interleaved_write_frame(m_Format, m_Packet) < 0) m_Recipe.Error("cannot write a frame");
        }
    }
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int WritePacket(void* opaque, const uint8_t* buf, int size) {
#else
    static int WritePacket(void* opaque, uint8_t* buf, int size) {
#endif
        auto* self = static_cast<CAviWriter*>(opaque);
        size_t end = size_t(self->m_Pos) + size_t(size);
        if (self->m_Data.size() < end) self->m_Data.resize(end);
        std::memcpy(self->m_Data.data() + self->m_Pos, buf, size_t(size));
        self->m_Pos = int64_t(end);
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<CAviWriter*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return int64_t(self->m_Data.size());
        int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? self->m_Pos + offset
                                                                      : int64_t(self->m_Data.size()) + offset;
        if (to < 0) return -1;
        self->m_Pos = to;
        return to;
    }

    const CRecipe& m_Recipe;
    int m_W, m_H;
    AVFormatContext* m_Format = nullptr;
    AVIOContext* m_Io = nullptr;
    AVStream* m_Stream = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scale = nullptr;
    std::vector<uint8_t> m_Rgb, m_Data;
    int64_t m_Pos = 0, m_Next = 0;
};

AVRational RateOf(const CRecipe& r) {
    const std::string s = r.Str("Rate", "30");
    const size_t slash = s.find('/');
    AVRational q{std::atoi(s.c_str()), slash == std::string::npos ? 1 : std::atoi(s.c_str() + slash + 1)};
    if (q.num <= 0 || q.den <= 0 || av_q2d(q) < 10 || av_q2d(q) > 60) r.Error("Rate must be 10..60 frames a second");
    return q;
}

// Draws frames 0..count-1 with draw(frame number, frame) on worker threads, a
// batch at a time, and hands them to the encoder in order.
std::vector<uint8_t> MakeMovie(const CRecipe& r, int w, int h, int count,
                               const std::function<void(int, SFrame&)>& draw) {
    CAviWriter writer(r, w, h, RateOf(r));
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    for (int first = 0; first < count; first += threads * 2) {
        const int n = std::min(threads * 2, count - first);
        std::vector<SFrame> batch(size_t(n), SFrame(w, h));
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < std::min(threads, n); ++t)
            workers.emplace_back([&] {
                for (int i; (i = next++) < n;) draw(first + i, batch[size_t(i)]);
            });
        for (std::thread& t : workers) t.join();
        for (const SFrame& f : batch) writer.Add(f);
    }
    return writer.Finish();
}

// ---- what the frames show ----

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// Distance to the nearest edge of a grid of hexagons `s` apart (negative never:
// 0 on an edge, s / 2 at a centre). Cheap enough to run for every pixel.
float HexLine(float x, float y, float s) {
    x /= s, y /= s;
    const float ry = 1.7320508f;
    auto wrap = [](float v, float m) { return v - m * std::floor(v / m); };
    float ax = wrap(x, 1) - 0.5f, ay = wrap(y, ry) - ry * 0.5f;
    float bx = wrap(x - 0.5f, 1) - 0.5f, by = wrap(y - ry * 0.5f, ry) - ry * 0.5f;
    float gx = std::fabs(ax), gy = std::fabs(ay);
    if (ax * ax + ay * ay > bx * bx + by * by) gx = std::fabs(bx), gy = std::fabs(by);
    return (0.5f - std::max(gx * 0.5f + gy * 0.8660254f, gx)) * s;
}

float EaseOut(float t) {
    t = Clamp01(t);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
// 0 before a, rising to 1 at b, held to c, falling to 0 at d.
float Window(float t, float a, float b, float c, float d) {
    return SmoothStep(a, b, t) * (1 - SmoothStep(c, d, t));
}

// Deep space: a nebula that drifts, and stars that twinkle.
class CSpace {
public:
    CSpace(int w, int h, uint32_t seed) : m_W(w) {
        m_NebulaW = w / 4 + 2, m_NebulaH = h / 4 + 2;
        m_Nebula.resize(size_t(m_NebulaW) * size_t(m_NebulaH) * 3);
        for (int y = 0; y < m_NebulaH; ++y)
            for (int x = 0; x < m_NebulaW; ++x) {
                float u = float(x) / float(m_NebulaW) * 6, v = float(y) / float(m_NebulaH) * 6;
                float a = PeriodicFbm(u, v, 6, 4, 0.55f, seed), b = PeriodicFbm(u + 3.1f, v + 1.7f, 6, 4, 0.5f, seed + 1);
                float* p = &m_Nebula[(size_t(y) * size_t(m_NebulaW) + size_t(x)) * 3];
                float glow = std::pow(Clamp01(a * 1.25f - 0.25f), 2.2f), violet = std::pow(Clamp01(b * 1.3f - 0.35f), 2.5f);
                p[0] = 0.012f + 0.10f * violet + 0.02f * glow;
                p[1] = 0.014f + 0.05f * glow;
                p[2] = 0.035f + 0.16f * glow + 0.12f * violet;
            }
        for (int i = 0; i < w * h / 900; ++i) {
            uint32_t k = Hash(i, 17, seed);
            m_Stars.push_back({float(k % 10007u) / 10007.0f * float(w), float((k / 10007u) % 9973u) / 9973.0f * float(h),
                               0.35f + float(Hash(i, 3, seed) % 1000u) / 1500.0f, float(Hash(i, 5, seed) % 628u) / 100.0f,
                               0.4f + float(Hash(i, 7, seed) % 100u) / 60.0f});
        }
    }
    // The sky at time t (seconds), `brightness` 0..1, drifting `drift` pixels a second.
    void Draw(SFrame& f, float t, float brightness, float drift) const {
        const float dx = t * drift;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                float u = (float(x) + dx * 0.35f) / 4.0f, v = float(y) / 4.0f;
                u = std::fmod(u, float(m_NebulaW - 1));
                int x0 = int(u), y0 = std::min(int(v), m_NebulaH - 2);
                float fx = u - float(x0), fy = v - float(y0);
                float* p = f.At(x, y);
                for (int c = 0; c < 3; ++c) {
                    auto n = [&](int i, int j) { return m_Nebula[(size_t(j) * size_t(m_NebulaW) + size_t(i % (m_NebulaW - 1))) * 3 + size_t(c)]; };
                    p[c] = Mix(Mix(n(x0, y0), n(x0 + 1, y0), fx), Mix(n(x0, y0 + 1), n(x0 + 1, y0 + 1), fx), fy) * brightness;
                }
            }
        for (const SStar& s : m_Stars) {
            float sx = std::fmod(s.x + dx * s.depth + float(m_W) * 4, float(m_W)), sy = s.y;
            float b = s.bright * (0.75f + 0.25f * std::sin(t * 2.3f * s.depth + s.phase)) * brightness;
            float radius = 0.6f + s.depth * 0.9f;
            for (int y = int(sy - 3); y <= int(sy + 3); ++y)
                for (int x = int(sx - 3); x <= int(sx + 3); ++x) {
                    if (x < 0 || y < 0 || x >= f.w || y >= f.h) continue;
                    float d2 = (float(x) + 0.5f - sx) * (float(x) + 0.5f - sx) + (float(y) + 0.5f - sy) * (float(y) + 0.5f - sy);
                    float a = b * std::exp(-d2 / (radius * radius));
                    f.Add(x, y, a * 0.85f, a * 0.9f, a);
                }
        }
    }

private:
    struct SStar {
        float x, y, bright, phase, depth;
    };
    int m_W, m_NebulaW, m_NebulaH;
    std::vector<float> m_Nebula;
    std::vector<SStar> m_Stars;
};

// The vortex at (cx, cy) of radius R: the turning arms, a bright rim and a halo.
void DrawVortex(SFrame& f, float cx, float cy, float R, float turn, float brightness) {
    if (R < 1) return;
    const int x0 = std::max(0, int(cx - R * 1.6f)), x1 = std::min(f.w - 1, int(cx + R * 1.6f));
    const int y0 = std::max(0, int(cy - R * 1.6f)), y1 = std::min(f.h - 1, int(cy + R * 1.6f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float vx = (float(x) + 0.5f - cx) / R, vy = (float(y) + 0.5f - cy) / R, rr = Len(vx, vy);
            if (rr > 1.6f) continue;
            float halo = std::exp(-std::max(0.0f, rr - 1.0f) * 7.0f) * 0.35f * brightness;
            f.Add(x, y, halo * 0.25f, halo * 0.55f, halo);
            if (rr < 1.02f) f.Over(x, y, Scale(Vortex(vx, vy, turn), brightness), Coverage((rr - 1.0f) * R, 1.5f));
        }
}

// A sphere of the board: a shaded ball with a highlight.
void DrawSphere(SFrame& f, float cx, float cy, float r, SRGBA colour, float alpha) {
    if (alpha <= 0 || r < 0.5f) return;
    for (int y = std::max(0, int(cy - r - 1)); y <= std::min(f.h - 1, int(cy + r + 1)); ++y)
        for (int x = std::max(0, int(cx - r - 1)); x <= std::min(f.w - 1, int(cx + r + 1)); ++x) {
            float dx = (float(x) + 0.5f - cx) / r, dy = (float(y) + 0.5f - cy) / r, d = Len(dx, dy);
            float cover = Coverage((d - 1) * r, 1.2f);
            if (cover <= 0) continue;
            float light = Clamp01(0.55f + 0.45f * (-dx * 0.5f - dy * 0.7f + std::sqrt(std::max(0.0f, 1 - d * d)) * 0.5f));
            SRGBA c = Scale(colour, light);
            c = Mix(c, Hex(0xFFFFFFFF), std::exp(-((dx + 0.35f) * (dx + 0.35f) + (dy + 0.4f) * (dy + 0.4f)) * 14) * 0.8f);
            f.Over(x, y, WithAlpha(c, 1), cover * alpha);
        }
}

const SRGBA kSphereColours[7] = {Hex(0xE8302AFF), Hex(0xF06ACCFF), Hex(0xF59A23FF), Hex(0x49C94AFF),
                                 Hex(0x9A6A3EFF), Hex(0x3D7CF0FF), Hex(0x9C4CE8FF)};

// A line of text inked once, drawn with a glow: white letters in a soft halo.
struct SLine {
    SInk ink, glow;
};
SLine InkLine(const CRecipe& r, const std::string& face, const std::string& text, int pixelSize) {
    SLine l;
    l.ink = RenderInk(r, face, text, pixelSize, pixelSize / 30);
    l.glow = Dilate(l.ink, std::max(2, pixelSize / 10));
    return l;
}
void DrawLine(SFrame& f, const SLine& l, float cx, float top, float alpha, SRGBA colour, SRGBA halo) {
    if (alpha <= 0) return;
    const int pad = 8, left = int(cx - float(l.ink.w) * 0.5f);
    for (int y = std::max(0, int(top) - pad); y < std::min(f.h, int(top) + l.ink.h + pad); ++y)
        for (int x = std::max(0, left - pad); x < std::min(f.w, left + l.ink.w + pad); ++x) {
            float ix = float(x - left) + 0.5f, iy = float(y) - top + 0.5f;
            float g = l.glow.At(ix, iy), a = l.ink.At(ix, iy);
            if (g > 0) f.Over(x, y, halo, g * 0.45f * alpha);
            if (a > 0) f.Over(x, y, colour, a * alpha);
        }
}

// The game's name in chrome, split around the vortex emblem.
struct SName {
    SInk left, right, leftEdge, rightEdge;
    float stretch;
};
SName InkName(const CRecipe& r, int pixelSize) {
    SName n;
    const std::string face = r.Str("NameFace");
    n.left = RenderInk(r, face, "VORTI", pixelSize, pixelSize / 12);
    n.right = RenderInk(r, face, "ZEN", pixelSize, pixelSize / 12);
    n.leftEdge = Dilate(n.left, std::max(2, pixelSize / 22));
    n.rightEdge = Dilate(n.right, std::max(2, pixelSize / 22));
    n.stretch = 1.6f;
    return n;
}
// The letters beside an emblem of radius R at (cx, cy): each part `slide`
// pixels away from its place (0 in place), `shine` the sweep's place across
// the name (0..1; outside: none).
void DrawName(SFrame& f, const SName& n, float cx, float cy, float R, float slide, float alpha, float shine) {
    if (alpha <= 0) return;
    const float gap = R * 1.2f, textH = float(std::max(n.left.h, n.right.h)) * n.stretch, top = cy - textH * 0.5f;
    const float span = float(n.left.w + n.right.w) + 2 * gap;
    const SRGBA chromeTop = Hex(0xF4FBFFFF), chromeMid = Hex(0x8FD9FFFF), chromeLow = Hex(0x5B2CB8FF);
    const SRGBA edge = Hex(0x0A0C2AFF), glint = Hex(0xFFFFFFFF);
    for (int part = 0; part < 2; ++part) {
        const SInk& ink = part ? n.right : n.left;
        const SInk& rim = part ? n.rightEdge : n.leftEdge;
        const float left = part ? cx + gap + slide : cx - gap - float(ink.w) - slide;
        for (int y = std::max(0, int(top) - 6); y < std::min(f.h, int(top + textH) + 6); ++y)
            for (int x = std::max(0, int(left) - 6); x < std::min(f.w, int(left) + ink.w + 6); ++x) {
                float ix = float(x) + 0.5f - left, iy = (float(y) + 0.5f - top) / n.stretch;
                float ring = rim.At(ix, iy);
                if (ring <= 0) continue;
                float body = ink.At(ix, iy), v = Clamp01(iy / float(ink.h));
                SRGBA metal = v < 0.5f ? Mix(chromeTop, chromeMid, v * 2) : Mix(chromeMid, chromeLow, (v - 0.5f) * 2);
                metal = Mix(metal, glint, std::exp(-std::pow((v - 0.47f) / 0.03f, 2.0f)) * 0.8f);
                float across = (float(x) - (cx - span * 0.5f)) / span - 0.25f * v;
                metal = Mix(metal, glint, std::exp(-std::pow((across - shine) / 0.05f, 2.0f)) * 0.9f);
                f.Over(x, y, WithAlpha(Mix(edge, metal, body), 1), ring * alpha);
            }
    }
}

void Finish(SFrame& f, float brightness, float flash) {
    for (float& v : f.px) v = v * brightness + flash;
}

// ---- Intro ----

void Intro(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 960, 540);
    const double fps = av_q2d(RateOf(r));
    const int count = int(std::lround(r.Num("Seconds", 7.0) * fps));
    const CSpace space(w, h, 11);
    const SLine presents = InkLine(r, r.Str("TextFace"), r.Str("Presents", "QUILLFERN PRESENTS"), h / 14);
    const SLine tagline = InkLine(r, r.Str("TextFace"), r.Str("Tagline", ""), h / 15);
    const SName name = InkName(r, h / 6);
    const float seconds = float(count) / float(fps);
    out.Write(r.output, MakeMovie(r, w, h, count, [&](int n, SFrame& f) {
        const float t = float(n) / float(fps);
        const float fadeOut = 1 - SmoothStep(seconds - 0.9f, seconds - 0.1f, t);
        space.Draw(f, t, SmoothStep(0.0f, 1.0f, t), 6);
        DrawLine(f, presents, w * 0.5f, h * 0.47f, Window(t, 0.2f, 0.7f, 1.2f, 1.6f), Hex(0xDDEBFFFF), Hex(0x3E7CD8FF));
        const float R = float(h) * 0.17f * EaseOut((t - 1.4f) / 1.6f);
        const float turn = -t * 2.2f - 6.0f * EaseOut((t - 1.4f) / 2.0f);
        // A ring of light running out from the vortex as it opens.
        const float wave = (t - 1.5f) / 1.4f;
        if (wave > 0 && wave < 1) {
            const float cx = w * 0.5f, cy = h * 0.5f, rad = float(h) * (0.1f + 0.8f * wave);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float d = Len(float(x) - cx, float(y) - cy);
                    float band = std::exp(-std::pow((d - rad) / (float(h) * 0.02f), 2.0f)) * (1 - wave) * 0.5f;
                    float hex = Coverage(HexLine(float(x), float(y), float(h) * 0.078f) - 1.0f, 1.5f);
                    if (band > 0.002f) f.Add(x, y, band * (0.2f + 0.4f * hex), band * (0.5f + 0.4f * hex), band);
                }
        }
        DrawVortex(f, w * 0.5f, h * 0.5f, R, turn, 1.0f);
        const float slide = float(w) * 0.6f * (1 - EaseOut((t - 3.1f) / 0.8f));
        DrawName(f, name, w * 0.5f, h * 0.5f, float(h) * 0.17f, slide, SmoothStep(3.1f, 3.4f, t),
                 -0.5f + 2.0f * (t - 4.4f) / 0.9f);
        DrawLine(f, tagline, w * 0.5f, h * 0.75f, SmoothStep(4.6f, 5.2f, t), Hex(0xE4F0FFFF), Hex(0x5B2CB8FF));
        const float flash = t > 3.9f ? 0.55f * std::exp(-(t - 3.9f) / 0.18f) : 0;
        Finish(f, fadeOut, flash * fadeOut);
    }));
}

// ---- Story ----

std::vector<std::vector<std::string>> CardsOf(const CRecipe& r) {
    std::vector<std::vector<std::string>> cards;
    for (int i = 1;; ++i) {
        std::string key = "Card" + std::to_string(i);
        if (!r.Has(key.c_str())) break;
        std::vector<std::string> lines;
        std::string text = r.Str(key.c_str());
        for (size_t at = 0;;) {
            size_t bar = text.find('|', at);
            lines.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        cards.push_back(lines);
    }
    if (cards.empty()) r.Error("needs Card1");
    return cards;
}

void Story(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 960, 540);
    const double fps = av_q2d(RateOf(r));
    const float cardSeconds = float(r.Num("CardSeconds", 4.4));
    const std::vector<std::vector<std::string>> cards = CardsOf(r);
    const bool rise = r.Str("Mood", "rise") == "rise", logo = r.Int("Logo", 0) != 0;
    const int count = int(std::lround((float(cards.size()) * cardSeconds + 0.6f) * float(fps)));
    const float seconds = float(count) / float(fps);
    const CSpace space(w, h, rise ? 23u : 29u);
    std::vector<std::vector<SLine>> inked;
    for (const auto& card : cards) {
        inked.emplace_back();
        for (const std::string& line : card) inked.back().push_back(InkLine(r, r.Str("TextFace"), line, h / 13));
    }
    const SName name = InkName(r, h / 7);
    out.Write(r.output, MakeMovie(r, w, h, count, [&](int n, SFrame& f) {
        const float t = float(n) / float(fps), along = t / seconds;
        const float life = rise ? 0.35f + 0.65f * SmoothStep(0.0f, 0.8f, along) : 1.0f - 0.75f * SmoothStep(0.15f, 0.95f, along);
        space.Draw(f, t, SmoothStep(0.0f, 0.8f, t) * (1 - SmoothStep(seconds - 0.8f, seconds, t)), rise ? 10.0f : 4.0f);
        const float cx = float(w) * 0.5f, cy = float(h) * 0.4f, R = float(h) * (0.07f + 0.1f * life);
        const float turn = -t * (0.6f + 2.2f * life);
        // The board's ring around the vortex: hexagons that light with life.
        const float inner = R * 1.35f, outer = R * 2.9f;
        for (int y = std::max(0, int(cy - outer)); y < std::min(h, int(cy + outer)); ++y)
            for (int x = std::max(0, int(cx - outer)); x < std::min(w, int(cx + outer)); ++x) {
                float dx = float(x) - cx, dy = float(y) - cy, d = Len(dx, dy);
                if (d < inner * 0.9f || d > outer) continue;
                float band = SmoothStep(inner * 0.9f, inner, d) * (1 - SmoothStep(outer * 0.85f, outer, d));
                float line = Coverage(HexLine(dx, dy, R * 0.55f) - R * 0.012f, 1.5f);
                float pulse = line > 0 ? 0.5f + 0.5f * std::sin(d / R * 3 - t * 3) : 0;
                float a = band * (0.05f + 0.22f * line * (0.5f + 0.5f * pulse)) * life;
                f.Add(x, y, a * 0.5f, a * 0.75f, a);
            }
        DrawVortex(f, cx, cy, R, turn, 0.35f + 0.65f * life);
        // Spheres spiralling out of the eye into the ring.
        const int spheres = int(10 + 26 * life);
        for (int i = 0; i < spheres; ++i) {
            float phase = std::fmod(float(Hash(i, 1, 5) % 1000u) / 1000.0f + t * (0.05f + 0.02f * float(i % 3)), 1.0f);
            float rad = inner + (outer - inner) * phase, ang = float(Hash(i, 2, 5) % 628u) / 100.0f + phase * 2.5f - t * 0.3f;
            float alpha = SmoothStep(0.0f, 0.15f, phase) * (1 - SmoothStep(0.85f, 1.0f, phase)) * Clamp01(life * 1.3f);
            DrawSphere(f, cx + std::cos(ang) * rad, cy + std::sin(ang) * rad * 0.92f, float(h) * 0.016f,
                       kSphereColours[i % 7], alpha);
        }
        // The cards: each fades in, holds and fades out in its own time.
        for (size_t c = 0; c < inked.size(); ++c) {
            const float start = 0.3f + float(c) * cardSeconds;
            const float a = Window(t, start, start + 0.6f, start + cardSeconds - 0.7f, start + cardSeconds - 0.1f);
            if (a <= 0) continue;
            const bool last = c + 1 == inked.size();
            if (last && logo) {
                DrawName(f, name, cx, cy, R * 1.05f, 0, a, -0.5f + 2.0f * (t - start - 0.6f) / 1.2f);
            }
            const float lineH = float(h) / 13 * 1.35f, top = float(h) * 0.72f - lineH * 0.5f * float(inked[c].size() - 1);
            for (size_t l = 0; l < inked[c].size(); ++l)
                DrawLine(f, inked[c][l], cx, top + float(l) * lineH, a, Hex(0xF2F7FFFF), Hex(0x3E7CD8FF));
        }
        Finish(f, 1 - SmoothStep(seconds - 0.5f, seconds, t), 0);
    }));
}

}  // namespace

ASSETGEN_CACHED_GENERATOR("Movie", "Intro", Intro, "GenMovies.cpp Emblem.cpp Emblem.h Canvas.cpp Canvas.h");
ASSETGEN_CACHED_GENERATOR("Movie", "Story", Story, "GenMovies.cpp Emblem.cpp Emblem.h Canvas.cpp Canvas.h");

}  // namespace assetgen
