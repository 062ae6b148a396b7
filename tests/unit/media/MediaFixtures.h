/*
 * Makes the files that media tests feed to the engine, inside a folder that removes itself, and
 * reads files back as bytes. The WAV writer builds its bytes in memory and hands them to the raw
 * byte writer, while the PNG and video writers give the path to their libraries and so create the
 * parent folder themselves. Picture and video failures come back as false, the video's with a
 * reason; the byte and WAV writers return nothing. For videos, one function sets the grey of
 * picture i and another gives the RGB value to expect after decoding.
 */
#pragma once
// Media made at test time in a temporary folder: sine-wave WAVs, PNGs drawn
// by SDL_image and short VP9 videos encoded with FFmpeg's libraries.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/videomodule/Ffmpeg.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace picturn::test {

// Two random numbers in the name keep test processes running side by side apart. The destructor
// deletes the folder, so pass this by reference: a copy would delete it too.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("picturn-media-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Replaces whatever the file held, and an empty vector leaves an empty file.
inline void WriteBytes(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A missing file reads as an empty vector, just like an empty one.
inline std::vector<char> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same seed gives the same bytes on every run, so a failure can be repeated.
inline std::vector<char> Garbage(size_t n, unsigned seed = 7) {
  std::mt19937 g(seed);
  std::vector<char> bytes(n);
  for (char& b : bytes) b = char(g());
  return bytes;
}

// A 16-bit mono sine tone of the given length.
inline void WriteWav(const std::filesystem::path& file, double seconds, int rate = 22050) {
  const uint32_t samples = uint32_t(std::lround(seconds * rate));
  std::vector<char> b;
  // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order.
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
  };
  const auto u16 = [&](uint16_t v) {
    b.push_back(char(v & 0xff));
    b.push_back(char(v >> 8));
  };
  const auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data header, then two per sample. Half a second at 22050 has 11025 samples and gives 22086.
  u32(36 + samples * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  u32(uint32_t(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(samples * 2);
  // The value goes through a signed type first, because converting a negative double straight to
  // unsigned is undefined. This way -1 becomes 0xffff.
  for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate))));
  WriteBytes(file, b);
}

// A PNG whose pixel (x, y), counted from the lower-left corner, is colour(x, y) as 0xAABBGGRR.
inline bool WritePng(const std::filesystem::path& file, int w, int h, const std::function<uint32_t(int, int)>& colour) {
  std::filesystem::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int row = 0; row < h; ++row) {
    // Rows are found by pitch in bytes, since a surface may pad each row beyond its w pixels.
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(row) * s->pitch);
    for (int x = 0; x < w; ++x) line[x] = colour(x, h - 1 - row);  // files keep the top row first
  }
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// The grey level of picture i of a test video, far enough apart to survive encoding.
inline int TestVideoLuma(int i) { return 40 + (i * 24) % 200; }

// A WebM of solid grey pictures, picture i of luma TestVideoLuma(i); a key
// picture every keyEvery pictures (0: the first alone).
inline bool WriteTestVideo(const std::filesystem::path& file, int w, int h, int frames, int fps, std::string& error,
                           int keyEvery = 0) {
  std::filesystem::create_directories(file.parent_path());
  // Freeing the context does not close its file, so that comes first. On early returns before the
  // file is opened, pb is still null.
  struct OutputFreer {
    void operator()(AVFormatContext* c) const {
      if (c->pb) avio_closep(&c->pb);
      avformat_free_context(c);
    }
  };
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, "webm", file.string().c_str()) < 0) {
    error = "no webm muxer";
    return false;
  }
  std::unique_ptr<AVFormatContext, OutputFreer> oc(raw);
  const AVCodec* enc = avcodec_find_encoder_by_name("libvpx-vp9");
  if (!enc) {
    error = "no libvpx-vp9 encoder";
    return false;
  }
  AVStream* st = avformat_new_stream(oc.get(), nullptr);
  ffmpeg::Codec c(avcodec_alloc_context3(enc));
  c->width = w;
  c->height = h;
  // One tick is one picture, so the picture number serves as its timestamp below.
  c->time_base = {1, fps};
  c->framerate = {fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = keyEvery > 0 ? keyEvery : frames;
  c->bit_rate = 500000;
  av_opt_set(c->priv_data, "deadline", "realtime", 0);
  av_opt_set_int(c->priv_data, "cpu-used", 8, 0);
  // Must be set before the encoder opens, as that is when the global header is made.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c.get(), enc, nullptr) < 0 || avcodec_parameters_from_context(st->codecpar, c.get()) < 0) {
    error = "the encoder does not open";
    return false;
  }
  st->time_base = c->time_base;
  if (avio_open(&oc->pb, file.string().c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(oc.get(), nullptr) < 0) {
    error = "the file cannot be written";
    return false;
  }
  ffmpeg::Packet pkt(av_packet_alloc());
  // Takes packets until the encoder has none ready, which may be none or several per picture.
  // Writing the header may have changed the stream's time base, hence the rescaling. The write
  // takes over the packet's data and leaves pkt blank for reuse.
  const auto drain = [&] {
    while (avcodec_receive_packet(c.get(), pkt.get()) == 0) {
      av_packet_rescale_ts(pkt.get(), c->time_base, st->time_base);
      pkt->stream_index = st->index;
      av_interleaved_write_frame(oc.get(), pkt.get());
    }
  };
  for (int i = 0; i < frames; ++i) {
    ffmpeg::Frame f(av_frame_alloc());
    f->format = c->pix_fmt;
    f->width = w;
    f->height = h;
    av_frame_get_buffer(f.get(), 0);
    // Filled row by row, as linesize may exceed the width. Lumas run from 40 to 232 and repeat
    // after 25 pictures; picture 0 has 40, which LumaToRgb turns into 28.
    for (int y = 0; y < h; ++y) std::memset(f->data[0] + y * f->linesize[0], TestVideoLuma(i), size_t(w));
    // The colour planes are half size, rounded up, so a width of 5 needs 3 samples. The value 128
    // means no colour.
    for (int p = 1; p < 3; ++p)
      for (int y = 0; y < (h + 1) / 2; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, size_t((w + 1) / 2));
    f->pts = i;
    if (avcodec_send_frame(c.get(), f.get()) < 0) {
      error = "a picture does not encode";
      return false;
    }
    drain();
  }
  // A null frame tells the encoder that no more will come. The pictures it still holds must be
  // drained before the trailer closes the file.
  avcodec_send_frame(c.get(), nullptr);
  drain();
  av_write_trailer(oc.get());
  return true;
}

// What a grey of this luma reads as in RGB (limited range).
inline int LumaToRgb(int luma) { return std::clamp(int(std::lround((luma - 16) * 255.0 / 219.0)), 0, 255); }

}  // namespace picturn::test
