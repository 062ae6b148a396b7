/*
 * Opens the video module and looks at video files with it, on one worker thread where there is one
 * and on the spot otherwise. Check requests the module, queues a look at the file behind it and
 * returns a clip still being checked. Advance collects the finished looks and settles their clips,
 * so without calls to it or to Wait those clips stay in checking. Files found broken are
 * remembered with their write time.
 */
#include "engine/media/VideoModule.h"

#include <chrono>
#include <mutex>

#include <SDL.h>

#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace picturn {

namespace {

std::filesystem::path DefaultFile() {
#ifdef PICTURN_VIDEO_MODULE_INSTALLED
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path installed = std::filesystem::path(base) / ".." / PICTURN_VIDEO_MODULE_INSTALLED;
    SDL_free(base);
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
  // RTLD_NOW resolves the functions here, so a missing one fails now with a message and not in the
  // middle of a video.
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
  // The order of the tests matters: version and size come before the function pointers, which are
  // read only in a table at least as large as this build's.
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

namespace {

// Runs on a worker thread: reads the file and nothing of the World.
VideoSupport::Look LookAt(const VideoModule& module, const std::filesystem::path& file) {
  VideoSupport::Look look;
  if (!module.api()) {
    look.unseen = true;
    return look;
  }
  std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(*module.api(), file, look.error);
  // False with no error means that the file ended before its first picture, which counts as broken
  // too. A decoder that passes keeps that picture for the first player.
  if (decoder && !decoder->Next(look.error)) {
    if (look.error.empty()) look.error = "it holds no picture";
    decoder.reset();
  }
  look.decoder = std::move(decoder);
  return look;
}

// On failure this gives the fixed minimum time instead of throwing, so a file that is gone both
// times compares as unchanged.
std::filesystem::file_time_type WriteTime(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::last_write_time(file, ec);
}

}  // namespace

bool VideoSupport::threaded() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

VideoSupport::VideoSupport(World& world) : world_(world), worker_(1) {}

// The worker finishes first; the decoders its looks opened close before the
// module they came from.
VideoSupport::~VideoSupport() = default;

void VideoSupport::Request() {
  if (module_.valid()) return;
  const std::filesystem::path given = world_.options().videoModule;
  auto open = [given]() -> std::shared_ptr<const VideoModule> {
    // The game's own module is never freed, so its shared_ptr gets a deleter that does nothing;
    // one named by the options is closed with its last owner.
    if (given.empty()) return std::shared_ptr<const VideoModule>(&VideoModule::Default(), [](const VideoModule*) {});
    return VideoModule::Open(given);
  };
  // The worker's one thread is made here, before the module's libraries
  // start loading on it: a thread made meanwhile would wait for them.
  if (threaded()) {
    std::future<std::shared_ptr<const VideoModule>> opening = worker_.Run(open);
    if (opening.valid()) {
      module_ = opening.share();
      return;
    }
  }
  // No thread to be had: opened here and now.
  std::promise<std::shared_ptr<const VideoModule>> now;
  now.set_value(open());
  module_ = now.get_future().share();
}

// Moves the module from the future into open_ the first time it is found ready. Code here may
// dereference open_ only after this has returned true.
bool VideoSupport::settled() {
  if (open_) return true;
  if (!module_.valid() || module_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  open_ = module_.get();
  if (!open_->api() && !said_) {
    said_ = true;
    world_.log().Errorf("video: the video module {} cannot be opened ({}); the game plays on without video",
                        open_->file().string(), open_->problem());
  }
  return true;
}

const PicturnVideoApi* VideoSupport::api() { return settled() ? open_->api() : nullptr; }

std::shared_ptr<VideoClip> VideoSupport::Check(const std::filesystem::path& file, std::string& error) {
  // A file found broken is not looked at again until it changes.
  if (const auto it = broken_.find(file); it != broken_.end()) {
    // Say a file failed with write time T: asked for again at T, it gives the stored reason
    // without being opened; once it is saved anew the times differ, the entry goes and the file is
    // looked at again.
    if (it->second.written == WriteTime(file)) {
      error = it->second.why;
      return nullptr;
    }
    broken_.erase(it);
  }
  Request();
  // With the module known to have failed there is nothing to look with: the null decoder makes the
  // clip unseen at once.
  if (settled() && !open_->api()) return std::make_shared<VideoClip>(file, nullptr);
  if (threaded()) {
    // After the module on the same thread, so it is open by then.
    std::future<Look> look = worker_.Run([module = module_, file] { return LookAt(*module.get(), file); });
    if (look.valid()) {
      auto clip = std::make_shared<VideoClip>(file);
      pending_.push_back(Pending{clip, file, std::move(look)});
      return clip;
    }
  }
  module_.wait();
  // Called for its effect: it fills open_, which the next line dereferences.
  settled();
  Look look = LookAt(*open_, file);
  if (look.unseen) return std::make_shared<VideoClip>(file, nullptr);
  if (!look.decoder) {
    broken_[file] = Broken{WriteTime(file), look.error};
    error = look.error;
    return nullptr;
  }
  return std::make_shared<VideoClip>(file, std::move(look.decoder));
}

// Taking the result empties the future, so this may run only once for an entry, and it blocks
// unless the look is ready. The clip is held weakly: if nobody kept it, the decoder closes with
// the look, but a broken file is still remembered.
void VideoSupport::Settle(Pending& pending) {
  Look look = pending.look.get();
  const std::shared_ptr<VideoClip> clip = pending.clip.lock();
  if (look.unseen) {
    if (clip) clip->Settle(VideoClip::State::Unseen, nullptr);
  } else if (look.decoder) {
    if (clip) clip->Settle(VideoClip::State::Ready, std::move(look.decoder));
  } else {
    broken_[pending.file] = Broken{WriteTime(pending.file), look.error};
    if (clip) {
      clip->Settle(VideoClip::State::Broken, nullptr);
      world_.resources().Reject(*clip, pending.file, look.error);
    }
  }
}

void VideoSupport::Advance() {
  if (!module_.valid()) return;
  settled();  // the module's fate is said before any clip's
  std::erase_if(pending_, [this](Pending& p) {
    if (p.look.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    Settle(p);
    return true;
  });
}

void VideoSupport::Wait() {
  if (!module_.valid()) return;
  module_.wait();
  // With each look ready, the single pass of Advance below settles them all.
  for (Pending& p : pending_) p.look.wait();
  Advance();
}

}  // namespace picturn
