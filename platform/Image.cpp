#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Files.h"

// Only the formats the data set uses; the others stay out of reach of outside bytes.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS IMAGE_MAX_SIDE
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {
bool SizeAccepted(int w, int h) {
    return w > 0 && h > 0 && w <= IMAGE_MAX_SIDE && h <= IMAGE_MAX_SIDE && int64_t(w) * h <= IMAGE_MAX_PIXELS;
}

// The JPEG decoder trusts its Huffman tables: it writes up to 4080 symbols into a
// table of 256, and a scan may use a table no segment defined (its memory is
// never set). Walks every segment, those between the scans of a progressive
// file too, as the decoder reads them (fill bytes skipped, bytes past the end
// reading as 0), and refuses a table of more than 256 symbols or a scan that
// names a table not defined before it.
bool JpegTablesSound(const uint8_t* data, size_t size) {
    auto at = [&](size_t i) { return i < size ? data[i] : uint8_t(0); };
    size_t pos = 0;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos == 0 || pos >= size || data[pos] != 0xD8) return true;  // not a JPEG
    ++pos;
    bool defined[2][4] = {};
    bool progressive = false;
    while (pos + 1 < size) {
        if (data[pos] != 0xFF) {  // entropy-coded data: skip to the next marker
            ++pos;
            continue;
        }
        uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        pos += 2;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (marker == 0xD9) return true;
        if (pos + 2 > size) return true;
        size_t length = size_t(data[pos]) << 8 | data[pos + 1];
        if (length < 2) return false;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) progressive = marker == 0xC2;
        if (marker == 0xC4) {
            long left = long(length) - 2;
            for (size_t t = pos + 2; left > 0;) {
                uint8_t q = at(t);
                if ((q >> 4) <= 1 && (q & 15) <= 3) defined[q >> 4][q & 15] = true;
                size_t n = 0;
                for (size_t i = 1; i <= 16; ++i) n += at(t + i);
                if (n > 256) return false;
                t += 17 + n;
                left -= long(17 + n);
            }
        }
        if (marker == 0xDA) {
            size_t count = at(pos + 2), t = pos + 3;
            uint8_t start = at(t + 2 * count), end = at(t + 2 * count + 1), high = at(t + 2 * count + 2) >> 4;
            for (size_t i = 0; i < count && i < 4; ++i) {
                uint8_t q = at(t + 2 * i + 1);
                bool dc = !progressive || (start == 0 && high == 0), ac = !progressive || end > 0;
                if (dc && (q >> 4) <= 3 && !defined[0][q >> 4]) return false;
                if (ac && (q & 15) <= 3 && !defined[1][q & 15]) return false;
            }
        }
        pos += length;
    }
    return true;
}
// The PNG decoder grows its buffer to each data chunk's declared length before
// reading it, so a few bytes can ask for gigabytes. Every chunk up to the end
// chunk must lie inside the data, and the first data chunk must not be empty.
bool PngChunksSound(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, signature, 8) != 0) return true;  // not a PNG
    bool seenData = false;
    for (size_t pos = 8; pos + 8 <= size;) {
        size_t length = size_t(data[pos]) << 24 | size_t(data[pos + 1]) << 16 | size_t(data[pos + 2]) << 8 |
                        data[pos + 3];
        const uint8_t* type = data + pos + 4;
        if (length > size - pos - 8) return false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!seenData && length == 0) return false;
            seenData = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        pos += 8 + length + 4;
    }
    return true;
}
}  // namespace

bool GetImageInfo(const uint8_t* data, size_t size, int* width, int* height) {
    int w = 0, h = 0, comp = 0;
    if (!data || size == 0 || size > size_t(INT32_MAX) || !JpegTablesSound(data, size) ||
        !PngChunksSound(data, size))
        return false;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp) || !SizeAccepted(w, h)) return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool GetImageInfoFromFile(const char* path, int* width, int* height) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) && GetImageInfo(bytes.data(), bytes.size(), width, height);
}

bool DecodeImage(const uint8_t* data, size_t size, SImage* out, std::string* error) {
    *out = SImage{};
    int w = 0, h = 0;
    if (!GetImageInfo(data, size, &w, &h)) {
        if (error) *error = "unknown picture format, broken header or picture too large";
        return false;
    }
    int comp = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels) {
        // Some decoder paths fail without a reason; a reason may also be left
        // over from an earlier failure on this thread, so say what we know.
        const char* why = stbi_failure_reason();
        if (error)
            *error = std::string("corrupt or truncated picture data") +
                     (why && *why ? std::string(" (") + why + ")" : "");
        return false;
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const char* path, SImage* out, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        *out = SImage{};
        if (error) *error = "cannot read the file";
        return false;
    }
    return DecodeImage(bytes.data(), bytes.size(), out, error);
}

namespace {
// Mirrors an index into 0..n-1 (any distance outside, for very small pictures).
int Mirror(int i, int n) {
    int period = 2 * n;
    i %= period;
    if (i < 0) i += period;
    return i < n ? i : period - 1 - i;
}

// For each destination sample the source samples and weights of a tent filter:
// as wide as one destination pixel when shrinking, bilinear when growing. Kept
// in flat arrays: sample d uses entries first[d] .. first[d + 1] - 1.
struct STaps {
    std::vector<int> first, index;
    std::vector<float> weight;
};

STaps TentTaps(int src, int dst) {
    STaps taps;
    float scale = float(src) / float(dst);
    float radius = std::max(scale, 1.0f);
    for (int d = 0; d < dst; ++d) {
        taps.first.push_back(int(taps.index.size()));
        float centre = (float(d) + 0.5f) * scale - 0.5f;
        int lo = int(std::floor(centre - radius)), hi = int(std::ceil(centre + radius));
        float sum = 0;
        size_t start = taps.weight.size();
        for (int i = lo; i <= hi; ++i) {
            float w = 1.0f - std::fabs(float(i) - centre) / radius;
            if (w <= 0) continue;
            taps.index.push_back(Mirror(i, src));
            taps.weight.push_back(w);
            sum += w;
        }
        for (size_t k = start; k < taps.weight.size(); ++k) taps.weight[k] /= sum;
    }
    taps.first.push_back(int(taps.index.size()));
    return taps;
}
}  // namespace

// PORT: the Windows loader's triangle filter with mirrored edges, written out
// here (the stock resampler reads past small pictures with mirrored edges).
SImage ResizeImage(const SImage& in, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (in.width == width && in.height == height) return in;
    SImage out;
    out.width = width;
    out.height = height;
    out.rgba.assign(size_t(width) * height * 4, 0);
    if (in.width <= 0 || in.height <= 0 || in.rgba.size() < size_t(in.width) * in.height * 4) return out;

    STaps tx = TentTaps(in.width, width), ty = TentTaps(in.height, height);
    std::vector<float> rows(size_t(width) * in.height * 4);  // horizontal pass
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* src = &in.rgba[size_t(y) * in.width * 4];
        float* dst = &rows[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x, dst += 4) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = tx.first[size_t(x)]; k < tx.first[size_t(x) + 1]; ++k) {
                const uint8_t* p = src + size_t(tx.index[size_t(k)]) * 4;
                float w = tx.weight[size_t(k)];
                r += w * p[0], g += w * p[1], b += w * p[2], a += w * p[3];
            }
            dst[0] = r, dst[1] = g, dst[2] = b, dst[3] = a;
        }
    }
    std::vector<float> acc(size_t(width) * 4);  // vertical pass, one output row at a time
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = ty.first[size_t(y)]; k < ty.first[size_t(y) + 1]; ++k) {
            const float* row = &rows[size_t(ty.index[size_t(k)]) * width * 4];
            float w = ty.weight[size_t(k)];
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += w * row[i];
        }
        uint8_t* out8 = &out.rgba[size_t(y) * width * 4];
        for (size_t i = 0; i < acc.size(); ++i)  // the weights are positive: no value below 0
            out8[i] = uint8_t(std::min(int(acc[i] + 0.5f), 255));
    }
    return out;
}

int MipLevelCount(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}
