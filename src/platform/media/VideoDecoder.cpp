/*
 * Opens a video file with FFmpeg, steps through its pictures and scales the current one into a
 * texture. Open prepares the demuxer and decoder, then each successful Next leaves one picture in
 * frame_ and its time in time_, and CopyTo draws that frame. Next therefore has to succeed before
 * CopyTo, and again after Rewind to get the first picture.
 */
#include "platform/media/VideoDecoder.h"

#include "platform/media/Texture.h"

namespace picturn {

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, std::string& error) {
  // What goes wrong reaches the game's error log with the clip's path; FFmpeg's
  // own console chatter would only repeat it.
  av_log_set_level(AV_LOG_FATAL);
  // The object owns each FFmpeg handle as soon as it is stored, so the early returns below release
  // whatever was opened so far.
  std::unique_ptr<VideoDecoder> d(new VideoDecoder());
  AVFormatContext* raw = nullptr;
  if (const int rc = avformat_open_input(&raw, file.string().c_str(), nullptr, nullptr); rc < 0) {
    error = "not a video file FFmpeg reads (" + ffmpeg::ErrorText(rc) + ")";
    return nullptr;
  }
  // Handed over only after success: avformat_open_input frees the context itself when it fails.
  d->format_.reset(raw);
  if (const int rc = avformat_find_stream_info(raw, nullptr); rc < 0) {
    error = "its streams cannot be read (" + ffmpeg::ErrorText(rc) + ")";
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  d->stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (d->stream_ < 0 || !decoder) {
    error =
        d->stream_ == AVERROR_DECODER_NOT_FOUND ? "FFmpeg has no decoder for its pictures" : "it has no picture track";
    return nullptr;
  }
  AVStream* stream = raw->streams[d->stream_];
  // Only the picture track is read: the sound of a reward video is a clip of its own.
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    if (int(i) != d->stream_) raw->streams[i]->discard = AVDISCARD_ALL;
  d->codec_.reset(avcodec_alloc_context3(decoder));
  d->packet_.reset(av_packet_alloc());
  d->frame_.reset(av_frame_alloc());
  if (!d->codec_ || !d->packet_ || !d->frame_) {
    error = "out of memory";
    return nullptr;
  }
  // The stream's parameters must be in the context before it is opened, since many decoders need
  // the size and setup data they carry.
  if (avcodec_parameters_to_context(d->codec_.get(), stream->codecpar) < 0 ||
      avcodec_open2(d->codec_.get(), decoder, nullptr) < 0) {
    error = std::string("the ") + decoder->name + " decoder does not open";
    return nullptr;
  }
  d->width_ = d->codec_->width;
  d->height_ = d->codec_->height;
  if (d->width_ <= 0 || d->height_ <= 0 || d->width_ > Texture::kMaxSide || d->height_ > Texture::kMaxSide) {
    error = "its pictures are " + std::to_string(d->width_) + " x " + std::to_string(d->height_);
    return nullptr;
  }
  // The average rate comes first, then FFmpeg's guessed base rate; if neither is usable,
  // frameRate_ keeps its default of 25, so Next never divides by zero.
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) d->frameRate_ = av_q2d(rate);
  d->timeBase_ = av_q2d(stream->time_base);
  // The container counts in units of 1 / AV_TIME_BASE, microseconds: 12500000 is 12.5 s. An
  // unknown duration is negative and leaves 0.
  if (raw->duration > 0) d->duration_ = double(raw->duration) / AV_TIME_BASE;
  return d;
}

bool VideoDecoder::Next(std::string& error) {
  // Asks the decoder for a picture first and feeds it a packet only when it wants more, as one
  // packet may yield no picture yet or several.
  for (;;) {
    const int got = avcodec_receive_frame(codec_.get(), frame_.get());
    if (got == 0) {
      // Times count from the stream's own start: pts 3000, start 1000 and a time base of 1/1000
      // give 2.0 s. Without timestamps, 50 earlier pictures at 25 per second also give 2.0 s.
      const int64_t pts = frame_->best_effort_timestamp;
      // Files without timestamps play at their frame rate.
      time_ = pts != AV_NOPTS_VALUE ? double(pts - (format_->streams[stream_]->start_time != AV_NOPTS_VALUE
                                                        ? format_->streams[stream_]->start_time
                                                        : 0)) *
                                          timeBase_
                                    : double(decoded_) / frameRate_;
      ++decoded_;
      return true;
    }
    // error is not touched here, so a caller that tells the end from a failure must pass in an
    // empty string.
    if (got == AVERROR_EOF) return false;
    if (got != AVERROR(EAGAIN)) {
      error = "a picture does not decode (" + ffmpeg::ErrorText(got) + ")";
      return false;
    }
    if (draining_) return false;
    const int read = av_read_frame(format_.get(), packet_.get());
    if (read == AVERROR_EOF) {
      draining_ = true;
      // A null packet starts draining: the decoder hands out the pictures it still holds back,
      // then reports the end. Without it the last ones would be lost.
      avcodec_send_packet(codec_.get(), nullptr);
      continue;
    }
    if (read < 0) {
      error = "the file breaks off (" + ffmpeg::ErrorText(read) + ")";
      return false;
    }
    if (packet_->stream_index != stream_) {
      av_packet_unref(packet_.get());
      continue;
    }
    const int sent = avcodec_send_packet(codec_.get(), packet_.get());
    // The decoder keeps its own reference to the data, so the packet is released on success and
    // failure alike before it is reused.
    av_packet_unref(packet_.get());
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      error = "a picture does not decode (" + ffmpeg::ErrorText(sent) + ")";
      return false;
    }
  }
}

bool VideoDecoder::CopyTo(Texture& target, std::string& error) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0) return true;
  // True before the first picture and also after Next returned false, because
  // avcodec_receive_frame clears the frame before trying to fill it.
  if (frame_->width <= 0 || frame_->height <= 0 || !frame_->data[0]) {
    error = "there is no picture to show";
    return false;
  }
  // The cached call returns the old context if sizes and format still match, or frees it and makes
  // another. Ownership is released first so that scaler_ does not free it a second time.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame_->width, frame_->height, AVPixelFormat(frame_->format), w,
                                     h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler_) {
    error = "its pictures cannot be converted";
    return false;
  }
  // Written from the last row up, so that the texture's row 0 is the bottom.
  auto* pixels = reinterpret_cast<uint8_t*>(target.writablePixels().data());
  // A negative stride walks upwards. For 4 x 3 pixels, writing starts at byte 32, then goes to 16
  // and 0.
  uint8_t* dst[4] = {pixels + size_t(h - 1) * size_t(w) * 4, nullptr, nullptr, nullptr};
  const int dstStride[4] = {-w * 4, 0, 0, 0};
  sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
  target.Apply();
  return true;
}

// Seeks to the stream's start, or to a key frame before it, and resets the counters so that times
// begin at 0 again.
bool VideoDecoder::Rewind(std::string& error) {
  const int rc =
      av_seek_frame(format_.get(), stream_,
                    format_->streams[stream_]->start_time != AV_NOPTS_VALUE ? format_->streams[stream_]->start_time : 0,
                    AVSEEK_FLAG_BACKWARD);
  if (rc < 0) {
    error = "it cannot go back to its start (" + ffmpeg::ErrorText(rc) + ")";
    return false;
  }
  // Must follow the seek: it drops pictures buffered from the old position and ends draining,
  // after which the decoder accepts packets again.
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
  decoded_ = 0;
  time_ = 0;
  return true;
}

}  // namespace picturn
