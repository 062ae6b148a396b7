// The video module: reads the pictures of a video file one by one with
// FFmpeg and scales them into RGBA rows. Built as a library of its own (in
// the browser, linked in), so that FFmpeg and the many libraries it needs
// load when the first video is wanted, not when the game starts. The sound
// track, if any, is skipped: the sound of a reward video is a clip of its own.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/VideoModuleApi.h"
#include "engine/videomodule/Ffmpeg.h"

struct PicturnVideo {
  picturn::ffmpeg::Format format;
  picturn::ffmpeg::Codec codec;
  picturn::ffmpeg::Packet packet;
  picturn::ffmpeg::Frame frame;
  picturn::ffmpeg::Scaler scaler;
  int stream = -1;
  double frameRate = 25.0;
  double timeBase = 0;
  int64_t decoded = 0;
  bool draining = false;
};

namespace {

using picturn::ffmpeg::ErrorText;

void Say(char* error, size_t size, const std::string& text) {
  if (error && size > 0) std::snprintf(error, size, "%s", text.c_str());
}

constexpr int64_t kMaxPixels = int64_t(kPicturnVideoMaxSide) * kPicturnVideoMaxSide;

// Why a picture of the size declared is refused: it is too large or, with
// a side of none, no size at all.
std::string TooLarge(const char* what, int64_t width, int64_t height) {
  const std::string size = std::string(what) + " " + std::to_string(width) + " x " + std::to_string(height);
  if (width > 0 && height > 0) return size + ", larger than " + std::to_string(kPicturnVideoMaxSide) + " on a side";
  return size + ", which is no size a picture can have";
}

// The size a decoder last refused on this thread. A decoder refuses a
// picture past its pixel limit while reading the picture's header, before
// any of its pixels are made, and says so only in FFmpeg's log; a file is
// opened, probed and read on one thread (the probe decodes on its caller's).
struct Refused {
  bool any = false;
  unsigned width = 0;
  unsigned height = 0;
};
thread_local Refused refused;

void Log(void* object, int level, const char* format, va_list args) {
  if (level <= AV_LOG_ERROR && format && std::strncmp(format, "Picture size %ux%u", 18) == 0) {
    va_list copy;
    va_copy(copy, args);
    refused.any = true;
    refused.width = va_arg(copy, unsigned);
    refused.height = va_arg(copy, unsigned);
    va_end(copy);
  }
  av_log_default_callback(object, level, format, args);
}

int64_t StartTime(const PicturnVideo& v) {
  const int64_t start = v.format->streams[v.stream]->start_time;
  return start != AV_NOPTS_VALUE ? start : 0;
}

PicturnVideo* Open(const char* file, PicturnVideoInfo* info, char* error, size_t errorSize) {
  auto v = std::make_unique<PicturnVideo>();
  AVFormatContext* raw = nullptr;
  if (const int rc = avformat_open_input(&raw, file, nullptr, nullptr); rc < 0) {
    Say(error, errorSize, "not a video file FFmpeg reads (" + ErrorText(rc) + ")");
    return nullptr;
  }
  v->format.reset(raw);
  // What the container declares is refused before the probe decodes anything.
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    const AVCodecParameters* p = raw->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width > kPicturnVideoMaxSide || p->height > kPicturnVideoMaxSide)) {
      Say(error, errorSize, TooLarge("its pictures are", p->width, p->height));
      return nullptr;
    }
  }
  // The probe decodes a picture where the container does not say enough: its
  // decoders stop at a picture whose header declares more than the limit.
  refused = {};
  std::vector<AVDictionary*> probe(raw->nb_streams, nullptr);
  for (AVDictionary*& d : probe) av_dict_set_int(&d, "max_pixels", kMaxPixels, 0);
  const int found = avformat_find_stream_info(raw, probe.data());
  for (AVDictionary*& d : probe) av_dict_free(&d);
  if (refused.any) {
    Say(error, errorSize, TooLarge("its pictures are", refused.width, refused.height));
    return nullptr;
  }
  if (found < 0) {
    Say(error, errorSize, "its streams cannot be read (" + ErrorText(found) + ")");
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  v->stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (v->stream < 0 || !decoder) {
    Say(error, errorSize,
        v->stream == AVERROR_DECODER_NOT_FOUND ? "FFmpeg has no decoder for its pictures" : "it has no picture track");
    return nullptr;
  }
  AVStream* stream = raw->streams[v->stream];
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    if (int(i) != v->stream) raw->streams[i]->discard = AVDISCARD_ALL;
  v->codec.reset(avcodec_alloc_context3(decoder));
  v->packet.reset(av_packet_alloc());
  v->frame.reset(av_frame_alloc());
  if (!v->codec || !v->packet || !v->frame) {
    Say(error, errorSize, "out of memory");
    return nullptr;
  }
  const bool configured = avcodec_parameters_to_context(v->codec.get(), stream->codecpar) >= 0;
  v->codec->max_pixels = kMaxPixels;  // a picture that grows past the limit midway is refused too
  if (!configured || avcodec_open2(v->codec.get(), decoder, nullptr) < 0) {
    Say(error, errorSize, std::string("the ") + decoder->name + " decoder does not open");
    return nullptr;
  }
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) v->frameRate = av_q2d(rate);
  v->timeBase = av_q2d(stream->time_base);
  info->width = v->codec->width;
  info->height = v->codec->height;
  info->frameRate = v->frameRate;
  info->duration = raw->duration > 0 ? double(raw->duration) / AV_TIME_BASE : 0.0;
  return v.release();
}

int Next(PicturnVideo* v, double* time, char* error, size_t errorSize) {
  for (;;) {
    const int got = avcodec_receive_frame(v->codec.get(), v->frame.get());
    if (got == 0) {
      const int64_t pts = v->frame->best_effort_timestamp;
      // Files without timestamps play at their frame rate.
      *time = pts != AV_NOPTS_VALUE ? double(pts - StartTime(*v)) * v->timeBase : double(v->decoded) / v->frameRate;
      ++v->decoded;
      return 1;
    }
    if (got == AVERROR_EOF) return 0;
    if (got != AVERROR(EAGAIN)) {
      Say(error, errorSize, "a picture does not decode (" + ErrorText(got) + ")");
      return -1;
    }
    if (v->draining) return 0;
    const int read = av_read_frame(v->format.get(), v->packet.get());
    if (read == AVERROR_EOF) {
      v->draining = true;
      avcodec_send_packet(v->codec.get(), nullptr);
      continue;
    }
    if (read < 0) {
      Say(error, errorSize, "the file breaks off (" + ErrorText(read) + ")");
      return -1;
    }
    if (v->packet->stream_index != v->stream) {
      av_packet_unref(v->packet.get());
      continue;
    }
    refused = {};
    const int sent = avcodec_send_packet(v->codec.get(), v->packet.get());
    av_packet_unref(v->packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      Say(error, errorSize,
          refused.any ? TooLarge("a picture is", refused.width, refused.height)
                      : "a picture does not decode (" + ErrorText(sent) + ")");
      return -1;
    }
  }
}

int Copy(PicturnVideo* v, uint8_t* rgba, int width, int height, int stride, char* error, size_t errorSize) {
  const AVFrame* f = v->frame.get();
  if (f->width <= 0 || f->height <= 0 || !f->data[0]) {
    Say(error, errorSize, "there is no picture to show");
    return -1;
  }
  v->scaler.reset(sws_getCachedContext(v->scaler.release(), f->width, f->height, AVPixelFormat(f->format), width,
                                       height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!v->scaler) {
    Say(error, errorSize, "its pictures cannot be converted");
    return -1;
  }
  uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
  const int dstStride[4] = {stride, 0, 0, 0};
  sws_scale(v->scaler.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
  return 0;
}

int Rewind(PicturnVideo* v, char* error, size_t errorSize) {
  if (const int rc = av_seek_frame(v->format.get(), v->stream, StartTime(*v), AVSEEK_FLAG_BACKWARD); rc < 0) {
    Say(error, errorSize, "it cannot go back to its start (" + ErrorText(rc) + ")");
    return -1;
  }
  avcodec_flush_buffers(v->codec.get());
  v->draining = false;
  v->decoded = 0;
  return 0;
}

void Close(PicturnVideo* v) { delete v; }

const PicturnVideoApi* MakeApi() {
  // What goes wrong reaches the game's error log with the clip's path; FFmpeg's
  // own console chatter would only repeat it. Set once, here, before any file
  // opens: files are opened on worker threads as well as the main one.
  av_log_set_level(AV_LOG_FATAL);
  av_log_set_callback(Log);
  static const PicturnVideoApi api{kPicturnVideoApiVersion, sizeof(PicturnVideoApi), Open, Next, Copy, Rewind, Close};
  return &api;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const PicturnVideoApi* picturn_video_api() {
  static const PicturnVideoApi* const api = MakeApi();
  return api;
}
