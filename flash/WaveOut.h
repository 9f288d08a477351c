// Sound output through the system's waveOut API on a thread of its own: 44.1 kHz 16-bit stereo
// from a queue the UI thread fills. A few small buffers (about 60 ms in all) keep the delay
// short. When there is no device, or the device fails or goes away (an error, or no buffer back
// for 1.5 s), it plays nothing and says so (Failed); it never shows an error. Closing fades the last few milliseconds out and stops.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "common/Handles.h"

class TWaveOut {
 public:
  // Opens the default device. Never throws for a missing or failing device (Failed() is then
  // true); may throw std::bad_alloc or std::system_error when no thread can be started.
  TWaveOut();
  // Fades out and stops within about 100 ms, then closes the device.
  ~TWaveOut();
  TWaveOut(const TWaveOut&) = delete;
  TWaveOut& operator=(const TWaveOut&) = delete;

  // No device, or it failed: writes are dropped.
  bool Failed() const;
  // Frames written but not yet handed to the device.
  size_t Queued() const;
  // Frames the device has been handed so far (the audio clock, at most a buffer ahead of the ear).
  uint64_t Played() const;
  // Appends `frames` stereo frames (2 * frames samples). Thread-safe; never throws but
  // std::bad_alloc.
  void Write(const int16_t* samples, size_t frames);

 private:
  void Run();
  bool FillAndSubmit(size_t index, bool fadeOut);
  void Fail();  // silent from now on: writes are dropped

  struct Device;  // the open handle, its buffers and their headers
  std::unique_ptr<Device> device_;
  brv::KernelHandle wake_;  // the device signals it when a buffer is done; we to stop
  mutable std::mutex mutex_;
  std::deque<int16_t> queue_;
  uint64_t played_ = 0;
  bool failed_ = false;
  bool closing_ = false;
  std::thread thread_;
};
