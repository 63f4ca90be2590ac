#pragma once
// One piece of work done on a thread of its own while the caller goes on
// (on the caller's thread at Wait, should no thread start). The work only
// reads what no one changes meanwhile.
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

class TBackgroundTask {
 public:
  explicit TBackgroundTask(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread([this] {
        try {
          work_();
        } catch (...) {
          failure_ = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: Wait does the work.
    }
  }
  ~TBackgroundTask() {
    if (thread_.joinable()) thread_.join();
  }
  TBackgroundTask(const TBackgroundTask&) = delete;
  TBackgroundTask& operator=(const TBackgroundTask&) = delete;

  /// Waits until the work is done; a failure of it is thrown here.
  void Wait() {
    if (!thread_.joinable()) {
      if (work_) std::exchange(work_, nullptr)();
      return;
    }
    thread_.join();
    work_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  std::function<void()> work_;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once everything above is
};
