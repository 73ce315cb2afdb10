/*
 * Opens an AVI through FFmpeg and turns single frames into BGRA pixels. Open builds the whole
 * decoding state in order, from demuxer to stream, frame rate, length and decoder, and marks it
 * usable only at the end. DecodeFrame then reads on from the current position or seeks, and
 * decodes until it reaches the wanted frame. Both the demuxer position and the decoder carry over
 * between calls, with next recording where they stand, so playing forward is cheap and jumping
 * back costs a seek.
 */
#include "platform/MovieFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/Files.h"

namespace {

// Comma-separated decoder names for FFmpeg's whitelist option. Open also compares codec IDs, so
// the two places must be changed together.
constexpr const char* ALLOWED_CODECS = "mpeg4,png";

}  // namespace

struct CMovieFile::SState {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    AVRational frameRate{0, 1};
    int32_t length = 0;
    // Stays -1 until Open has succeeded, which makes DecodeFrame refuse a state that is only
    // partly built.
    int32_t next = -1;  // the frame the decoder will give next without a seek

    // Each of these calls accepts null, so this also cleans up after an Open that stopped halfway.
    ~SState() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The frame number of a decoded frame.
    int32_t NumberOf(const AVFrame* f) const {
        int64_t pts = f->best_effort_timestamp;
        // Without a timestamp the number is -1, below any requested frame, so DecodeFrame passes
        // over the picture.
        if (pts == AV_NOPTS_VALUE) return -1;
        AVStream* s = format->streams[stream];
        if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
        // Converts stream time units to frame units, rounding to the nearest: with a time base of
        // 1/1000 at 25 frames per second, 200 becomes frame 5.
        return int32_t(av_rescale_q(pts, s->time_base, av_inv_q(frameRate)));
    }

    // The next decoded frame into frame; false at the end or on an error.
    bool NextFrame() {
        for (;;) {
            int err = avcodec_receive_frame(codec, frame);
            if (err == 0) return true;
            // EAGAIN means the decoder needs more input; any other error, including the end after
            // draining, ends the search.
            if (err != AVERROR(EAGAIN)) return false;
            for (;;) {
                err = av_read_frame(format, packet);
                if (err < 0) {
                    // An empty packet makes the decoder hand out the frames it still holds back;
                    // the outer loop then collects them.
                    avcodec_send_packet(codec, nullptr);  // drain what is left
                    break;
                }
                bool ours = packet->stream_index == stream;
                if (ours) err = avcodec_send_packet(codec, packet);
                // Unreferenced for packets of other streams as well, since the same packet object
                // is reused for the next read.
                av_packet_unref(packet);
                if (ours) break;
            }
            // The end of the file is let through so that the drained frames are still received;
            // other read or send errors stop here.
            if (err < 0 && err != AVERROR_EOF) return false;
        }
    }
};

CMovieFile::CMovieFile() = default;
CMovieFile::~CMovieFile() = default;

CMovieFile::EOpenResult CMovieFile::Open(const char* path) {
    // A fresh state releases any movie opened before. After a failure it stays, but with next at
    // -1.
    state_ = std::make_unique<SState>();
    SState& s = *state_;
    std::string native = NativePath(path);
    // No probing: the AVI demuxer, from a plain file, opening only our codecs.
    const AVInputFormat* avi = av_find_input_format("avi");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi", 0);
    av_dict_set(&options, "codec_whitelist", ALLOWED_CODECS, 0);
    // A null format would make FFmpeg guess the container, so a missing AVI demuxer counts as a
    // failure.
    int opened = avi ? avformat_open_input(&s.format, native.c_str(), avi, &options) : -1;
    av_dict_free(&options);
    if (opened < 0) return FILE_FAILED;
    if (avformat_find_stream_info(s.format, nullptr) < 0) return FILE_FAILED;
    const AVCodec* decoder = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s.stream < 0) return STREAM_FAILED;
    const AVCodecID id = s.format->streams[s.stream]->codecpar->codec_id;
    if (id != AV_CODEC_ID_MPEG4 && id != AV_CODEC_ID_PNG) return DECODER_FAILED;
    decoder = avcodec_find_decoder(id);
    if (!decoder) return DECODER_FAILED;
    AVStream* st = s.format->streams[s.stream];
    // The average rate is preferred; the stream's base rate serves when no average is known.
    s.frameRate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (s.frameRate.num <= 0 || s.frameRate.den <= 0) return STREAM_FAILED;
    // A stream without frames, or whose length is unknown, cannot be played.
    int64_t frames = st->nb_frames > 0 ? st->nb_frames
                     : st->duration != AV_NOPTS_VALUE ? av_rescale_q(st->duration, st->time_base, av_inv_q(s.frameRate))
                                                      : 0;
    // The frame count comes from the header, or else from the duration: 10 seconds at 25 per
    // second gives 250. The upper limit keeps frame numbers within int32_t.
    if (frames <= 0 || frames > INT32_MAX) return STREAM_FAILED;
    s.length = int32_t(frames);
    s.codec = avcodec_alloc_context3(decoder);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.codec || !s.frame || !s.packet) return DECODER_FAILED;
    if (avcodec_parameters_to_context(s.codec, st->codecpar) < 0) return DECODER_FAILED;
    AVDictionary* codecOptions = nullptr;
    // The decoder context is separate from the demuxer's, so it needs the whitelist again.
    av_dict_set(&codecOptions, "codec_whitelist", ALLOWED_CODECS, 0);
    opened = avcodec_open2(s.codec, decoder, &codecOptions);
    av_dict_free(&codecOptions);
    if (opened < 0) return DECODER_FAILED;
    if (s.codec->width <= 0 || s.codec->height <= 0) return DECODER_FAILED;
    s.next = 0;
    return OPENED;
}

int CMovieFile::Width() const { return state_ && state_->codec ? state_->codec->width : 0; }
int CMovieFile::Height() const { return state_ && state_->codec ? state_->codec->height : 0; }
uint32_t CMovieFile::Rate() const { return state_ ? uint32_t(state_->frameRate.num) : 0; }
// 1 rather than 0 without a movie, so that dividing the rate by it is still defined.
uint32_t CMovieFile::Divisor() const { return state_ ? uint32_t(state_->frameRate.den) : 1; }
double CMovieFile::FramesPerSecond() const { return state_ && state_->frameRate.den > 0 ? av_q2d(state_->frameRate) : 0; }
int32_t CMovieFile::Length() const { return state_ ? state_->length : 0; }

bool CMovieFile::DecodeFrame(int32_t n, std::vector<uint8_t>* pixels) {
    if (!state_ || state_->next < 0 || n < 0 || n >= state_->length) return false;
    SState& s = *state_;
    // Short forward steps are decoded through, others seek. With next at 10, frame 40 is reached
    // by decoding, while 41 and 9 seek. Asking for the same frame twice also seeks, as next is
    // already one past it.
    if (n < s.next || n > s.next + 30) {
        AVStream* st = s.format->streams[s.stream];
        int64_t ts = av_rescale_q(n, av_inv_q(s.frameRate), st->time_base);
        if (st->start_time != AV_NOPTS_VALUE) ts += st->start_time;
        // Backward lands on a key frame at or before the target, because later frames may depend
        // on it; the loop below decodes up to n.
        if (av_seek_frame(s.format, s.stream, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
        // Drops pictures from the old position and ends a drain, after which the decoder would
        // accept no more packets.
        avcodec_flush_buffers(s.codec);
    }
    for (;;) {
        if (!s.NextFrame()) {
            // Every valid frame number is below the length, so the test above takes the seek
            // branch.
            s.next = int32_t(s.length);  // the next call seeks
            return false;
        }
        int32_t number = s.NumberOf(s.frame);
        s.next = number + 1;
        // Where the timestamps skip n, the first frame after it is used.
        if (number >= n) break;
    }
    int w = s.codec->width, h = s.codec->height;
    // The output is laid out for the size of the codec context, so a frame of another size is
    // refused before pixels is changed.
    if (s.frame->width != w || s.frame->height != h) return false;
    // The converter is reused while size and pixel format stay the same. Source and target sizes
    // are equal, so no smoothing filter is needed.
    s.scale = sws_getCachedContext(s.scale, w, h, AVPixelFormat(s.frame->format), w, h, AV_PIX_FMT_BGRA,
                                   SWS_POINT, nullptr, nullptr, nullptr);
    if (!s.scale) return false;
    // The source planes keep their own pitch (linesize); the destination is
    // written from its last row up, so the first row out is the picture's bottom.
    pixels->resize(size_t(w) * size_t(h) * 4);
    // For a 4 x 3 picture a row takes 16 bytes: the rows go to offsets 32, 16 and 0.
    uint8_t* dst[4] = {pixels->data() + size_t(h - 1) * size_t(w) * 4, nullptr, nullptr, nullptr};
    int dstStride[4] = {-w * 4, 0, 0, 0};
    sws_scale(s.scale, s.frame->data, s.frame->linesize, 0, h, dst, dstStride);
    return true;
}
