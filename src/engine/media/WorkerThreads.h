#pragma once
// A few long-lived threads that run jobs in the order they are given. The
// threads are made once, with the first job, not one per job: making a
// thread waits for the dynamic loader, and while the video module's
// libraries load (tens of milliseconds, on a worker) a frame that made a
// thread would wait with it. Nothing here touches the World; a job's result
// comes back through its future.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace picturn {

class WorkerThreads {
 public:
  explicit WorkerThreads(int count) : count_(count) {}
  // Runs the jobs already given to their end, then joins the threads.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // The job's result to come; an invalid future when no thread can be had
  // (then the caller does the job itself).
  template <class F>
  std::future<std::invoke_result_t<F>> Run(F job) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(job));
    std::future<std::invoke_result_t<F>> result = task->get_future();
    if (!Post([task] { (*task)(); })) return {};
    return result;
  }

 private:
  bool Post(std::function<void()> job);
  void Work();

  const int count_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace picturn
