#include "engine/media/WorkerThreads.h"

#include <system_error>

#include <SDL.h>

namespace picturn {

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool WorkerThreads::Post(std::function<void()> job) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (threads_.empty()) {
    // SDL finds out what the processor can do the first time it is asked,
    // and a thread asking while another is finding out is told it can do
    // nothing, so a sound decoded at start-up beside the pictures would be
    // refused now and then ("Unrecognized audio format"). It is asked here,
    // before any thread exists.
    SDL_SIMDGetAlignment();
    try {
      for (int i = 0; i < count_; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // As many as could be made; none at all leaves the job to the caller.
    }
    if (threads_.empty()) return false;
  }
  jobs_.push_back(std::move(job));
  lock.unlock();
  wake_.notify_one();
  return true;
}

void WorkerThreads::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and every job done
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace picturn
