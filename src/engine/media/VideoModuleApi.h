#pragma once
// What the video module offers the game: a table of plain functions over an
// opaque decoder, so that the game and the module share no C++ types and the
// game starts without loading the module's libraries. The module exports one
// function, picturn_video_api, that hands out the table.
#include <cstddef>
#include <cstdint>

extern "C" {

// Raised whenever a function's meaning changes; the game refuses any other.
constexpr int kPicturnVideoApiVersion = 1;

// The longest side a video's pictures may have: a file that declares more
// does not open, and a picture that grows past it midway does not decode.
constexpr int kPicturnVideoMaxSide = 4096;

struct PicturnVideo;  // one open video file

struct PicturnVideoInfo {
  int width;
  int height;
  double frameRate;
  double duration;  // seconds, 0 when the file does not say
};

// Each function that can fail writes why, as a C string, into error (at most
// errorSize bytes, ended by a zero).
struct PicturnVideoApi {
  int version;
  size_t size;  // sizeof(PicturnVideoApi) as the module was built
  // Null when the file has no picture track the module decodes.
  PicturnVideo* (*open)(const char* file, PicturnVideoInfo* info, char* error, size_t errorSize);
  // 1: the next picture is decoded, its time in seconds from the start in
  // *time; 0: the end; -1: the file breaks off.
  int (*next)(PicturnVideo* video, double* time, char* error, size_t errorSize);
  // Draws the picture last decoded into RGBA rows, scaled to width x height;
  // stride is the bytes from one row to the next (negative: bottom row
  // first). 0 when done.
  int (*copy)(PicturnVideo* video, uint8_t* rgba, int width, int height, int stride, char* error, size_t errorSize);
  // Back to the first picture; 0 when done.
  int (*rewind)(PicturnVideo* video, char* error, size_t errorSize);
  void (*close)(PicturnVideo* video);
};

#define PICTURN_VIDEO_API_SYMBOL "picturn_video_api"
const PicturnVideoApi* picturn_video_api();
}
