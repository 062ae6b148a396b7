// The few long-lived threads that decode pictures and open videos off the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/media/WorkerThreads.h"

namespace picturn {
namespace {

TEST(WorkerThreads, OneThreadRunsItsJobsInOrderAndFinishesThemBeforeItGoes) {
  std::vector<int> order;
  std::atomic<int> done{0};
  std::vector<std::future<std::thread::id>> ids;
  {
    WorkerThreads one(1);
    for (int i = 0; i < 20; ++i)
      ids.push_back(one.Run([i, &order, &done] {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        order.push_back(i);  // one thread: no two jobs at once
        ++done;
        return std::this_thread::get_id();
      }));
    ASSERT_TRUE(ids.front().valid());
  }
  EXPECT_EQ(done.load(), 20) << "every job given ran before the threads went";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[size_t(i)], i);
  const std::thread::id first = ids.front().get();
  EXPECT_NE(first, std::this_thread::get_id());
  for (auto& id : ids) {
    if (id.valid()) {
      EXPECT_EQ(id.get(), first) << "the same thread, made once";
    }
  }
}

}  // namespace
}  // namespace picturn
