/*
 * Opens the library that decodes video, checks its function table and hands it out. Load ends
 * either with api_ set and the library held open, or with api_ null and the reason in problem_;
 * under Emscripten it takes the linked-in table instead. VideoSupport picks once between the
 * shared default module and the file a World's options name.
 */
#include "platform/media/VideoModule.h"

#include <mutex>

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace picturn {

namespace {

// The installed file wins if it exists; a bare name at the end leaves the search to dlopen's own
// paths.
std::filesystem::path DefaultFile() {
#ifdef PICTURN_VIDEO_MODULE_INSTALLED
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path installed = std::filesystem::path(base) / ".." / PICTURN_VIDEO_MODULE_INSTALLED;
    SDL_free(base);
    // The error code makes a failed check count as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec)) return installed.lexically_normal();
  }
#endif
#ifdef PICTURN_VIDEO_MODULE_BUILT
  return PICTURN_VIDEO_MODULE_BUILT;
#else
  return "picturn-video.so";
#endif
}

std::once_flag defaultOnce;
VideoModule* defaultModule = nullptr;

}  // namespace

VideoModule::~VideoModule() {
#ifndef __EMSCRIPTEN__
  if (handle_) dlclose(handle_);
#endif
}

void VideoModule::Load(const std::filesystem::path& file) {
  file_ = file;
#ifdef __EMSCRIPTEN__
  api_ = picturn_video_api();
#else
  // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a video.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    problem_ = why ? why : "it does not open";
    // The loader's message starts with the file, already named by the log line.
    if (const std::string prefix = file.string() + ": "; problem_.rfind(prefix, 0) == 0)
      problem_.erase(0, prefix.size());
    return;
  }
  using Entry = const PicturnVideoApi* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle_, PICTURN_VIDEO_API_SYMBOL));
  const PicturnVideoApi* api = entry ? entry() : nullptr;
  // The size is compared before the function pointers are read, so a shorter table is refused
  // without reading past its end.
  if (!api) {
    problem_ = "it has no " PICTURN_VIDEO_API_SYMBOL " function";
  } else if (api->version != kPicturnVideoApiVersion || api->size < sizeof(PicturnVideoApi) || !api->open ||
             !api->next || !api->copy || !api->rewind || !api->close) {
    problem_ = "it was built for another version of the game (version " + std::to_string(api->version) + ", not " +
               std::to_string(kPicturnVideoApiVersion) + ")";
  } else {
    api_ = api;
    return;
  }
  // problem_ holds its own text by now, so the table is no longer needed.
  dlclose(handle_);
  handle_ = nullptr;
#endif
}

std::unique_ptr<VideoModule> VideoModule::Open(const std::filesystem::path& file) {
  std::unique_ptr<VideoModule> m(new VideoModule());
  m->Load(file);
  return m;
}

const VideoModule& VideoModule::Default() {
  // Never freed: FFmpeg's libraries stay loaded to the end of the process.
  std::call_once(defaultOnce, [] { defaultModule = Open(DefaultFile()).release(); });
  return *defaultModule;
}

VideoSupport::VideoSupport(World& world) : world_(world) {}

const PicturnVideoApi* VideoSupport::api() {
  // The choice is kept even when opening failed, so a missing module is not tried again.
  if (!module_) {
    const std::filesystem::path& given = world_.options().videoModule;
    if (given.empty()) {
      module_ = &VideoModule::Default();
    } else {
      own_ = VideoModule::Open(given);
      module_ = own_.get();
    }
  }
  if (!module_->api() && !said_) {
    said_ = true;
    world_.log().Errorf("video: the video module {} cannot be opened ({}); the game plays on without video",
                        module_->file().string(), module_->problem());
  }
  return module_->api();
}

}  // namespace picturn
