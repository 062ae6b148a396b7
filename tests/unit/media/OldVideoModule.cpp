// A video module from another version of the game: the game must refuse it.
#include "engine/media/VideoModuleApi.h"

extern "C" __attribute__((visibility("default"))) const PicturnVideoApi* picturn_video_api() {
  static const PicturnVideoApi api{
      kPicturnVideoApiVersion + 1, sizeof(PicturnVideoApi), nullptr, nullptr, nullptr, nullptr, nullptr};
  return &api;
}
