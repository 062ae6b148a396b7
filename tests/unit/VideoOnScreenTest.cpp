// A reward video decoded into its render texture and shown by a raw image:
// what the child sees when a picture is solved.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include "app/Frame.h"
#include "engine/core/Scene.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoModule.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/ui/RawImage.h"
#include "support/TestWorld.h"

namespace picturn::test {
namespace {

TEST(VideoOnScreen, APlayingVideoShowsThroughARawImageAndAScreenshotSeesIt) {
  std::string error;
  BackendOptions options;
  options.width = 320;
  options.height = 320;
  auto backend = HeadlessBackend::Create(options, error);
  ASSERT_TRUE(backend) << error;
  World world(TestOptions());
  const SceneLoadResult scene = LoadSceneFromText(world, R"({"objects": [
    {"name": "Canvas", "transform": {"type": "RectTransform"},
     "components": [{"type": "Canvas", "referenceResolution": [320, 320]}],
     "children": [{"name": "Video", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                  "sizeDelta": [0, 0]},
                   "components": [{"type": "RawImage"},
                                  {"type": "VideoPlayer", "clip": "videos/1", "playOnAwake": false}]}]}]})",
                                                  "video.scene.json");
  ASSERT_TRUE(scene.ok) << scene.errors.front();
  world.Get<VideoSupport>().Wait();  // the clip's file is looked at off the frame
  GameObject* video = world.Find("Canvas/Video");
  auto target = std::make_shared<RenderTexture>(512, 512);
  video->GetComponent<VideoPlayer>()->targetTexture = target;
  video->GetComponent<RawImage>()->texture = target;

  // Before the video plays the texture is clear, and so is the screen.
  auto centre = [&] {
    uint32_t pixel = 0;
    RunFrame(world, *backend, [&] {
      const SDL_Rect at{160, 160, 1, 1};
      SDL_RenderReadPixels(backend->renderer(), &at, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    });
    return pixel;
  };
  EXPECT_EQ(centre() & 0x00ffffffu, 0u);

  VideoPlayer& player = *video->GetComponent<VideoPlayer>();
  player.Play();
  int lastFrame = -1, frames = 0;
  for (int i = 0; i < 60; ++i) {
    centre();
    if (player.frame() != lastFrame) ++frames, lastFrame = player.frame();
  }
  EXPECT_GE(frames, 25);  // a second of a 30 frames-a-second video, frame after frame
  EXPECT_NE(centre() & 0x00ffffffu, 0u) << "the video's picture reaches the screen";

  const std::string shot = ::testing::TempDir() + "video-on-screen.png";
  ASSERT_TRUE(backend->Screenshot(shot, error)) << error;
  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 320);
  SDL_FreeSurface(png);
}

}  // namespace
}  // namespace picturn::test
