#include "flash/WaveOut.h"

#include <mmsystem.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr size_t kBuffers = 4;
constexpr size_t kBufferFrames = 640;  // 14.5 ms each
constexpr size_t kFadeFrames = 441;    // 10 ms: no click at the end
constexpr DWORD kCloseWaitMs = 200;
// No buffer back from the device for this long: it is gone, and the movie goes on by its timer. A
// device that disappears may keep the buffers and report nothing (Wine's, when its sound server
// dies): closing would then wait for the fade's buffer for ever.
constexpr ULONGLONG kStallMs = 1500;

}  // namespace

// Owns the open waveOut handle and its prepared buffers.
struct TWaveOut::Device {
  HWAVEOUT handle = nullptr;
  std::vector<int16_t> data[kBuffers];
  WAVEHDR headers[kBuffers] = {};
  bool prepared[kBuffers] = {};

  ~Device() {
    if (handle == nullptr) return;
    waveOutReset(handle);
    for (size_t i = 0; i < kBuffers; ++i)
      if (prepared[i]) waveOutUnprepareHeader(handle, &headers[i], sizeof headers[i]);
    waveOutClose(handle);
  }
};

TWaveOut::TWaveOut() {
  wake_.Reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  device_ = std::make_unique<Device>();
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = kRate * 4;
  if (!wake_ || waveOutGetNumDevs() == 0 ||
      waveOutOpen(&device_->handle, WAVE_MAPPER, &format, DWORD_PTR(wake_.Get()), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    device_->handle = nullptr;
    failed_ = true;
    return;
  }
  for (size_t i = 0; i < kBuffers; ++i) {
    device_->data[i].assign(2 * kBufferFrames, 0);
    WAVEHDR& h = device_->headers[i];
    h.lpData = reinterpret_cast<LPSTR>(device_->data[i].data());
    h.dwBufferLength = DWORD(device_->data[i].size() * sizeof(int16_t));
    if (waveOutPrepareHeader(device_->handle, &h, sizeof h) != MMSYSERR_NOERROR) {
      failed_ = true;
      return;
    }
    device_->prepared[i] = true;
    h.dwFlags |= WHDR_DONE;  // free to fill
  }
  thread_ = std::thread([this] { Run(); });
}

TWaveOut::~TWaveOut() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    SetEvent(wake_.Get());
    thread_.join();
  }
  device_.reset();
}

bool TWaveOut::Failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

size_t TWaveOut::Queued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size() / 2;
}

uint64_t TWaveOut::Played() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return played_;
}

void TWaveOut::Write(const int16_t* samples, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failed_ || closing_) return;
  queue_.insert(queue_.end(), samples, samples + 2 * frames);
}

// Fills buffer `index` from the queue (silence where it runs short) and hands it to the device.
bool TWaveOut::FillAndSubmit(size_t index, bool fadeOut) {
  std::vector<int16_t>& data = device_->data[index];
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t take = std::min(queue_.size(), data.size());
    std::copy(queue_.begin(), queue_.begin() + std::ptrdiff_t(take), data.begin());
    std::fill(data.begin() + std::ptrdiff_t(take), data.end(), int16_t(0));
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(take));
    played_ += kBufferFrames;
  }
  if (fadeOut) {
    for (size_t i = 0; i < kBufferFrames; ++i) {
      const int gain = i < kFadeFrames ? int(kFadeFrames - i) : 0;
      data[2 * i] = int16_t(data[2 * i] * gain / int(kFadeFrames));
      data[2 * i + 1] = int16_t(data[2 * i + 1] * gain / int(kFadeFrames));
    }
  }
  WAVEHDR& h = device_->headers[index];
  h.dwFlags &= ~WHDR_DONE;
  return waveOutWrite(device_->handle, &h, sizeof h) == MMSYSERR_NOERROR;
}

void TWaveOut::Fail() {
  std::lock_guard<std::mutex> lock(mutex_);
  failed_ = true;
  queue_.clear();
}

void TWaveOut::Run() {
  bool fadeSent = false;
  ULONGLONG lastBufferBack = GetTickCount64();
  for (;;) {
    bool closing;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing = closing_;
    }
    if (closing && fadeSent) break;
    for (size_t i = 0; i < kBuffers; ++i) {
      if (!(device_->headers[i].dwFlags & WHDR_DONE)) continue;
      if (closing && fadeSent) break;
      lastBufferBack = GetTickCount64();
      if (!FillAndSubmit(i, closing)) {
        Fail();  // the device went away: the movie plays on without sound
        return;
      }
      if (closing) fadeSent = true;
    }
    if (GetTickCount64() - lastBufferBack > kStallMs) {
      Fail();
      return;
    }
    WaitForSingleObject(wake_.Get(), 50);
  }
  // Let the fade play out (bounded), then the device is reset and closed by its owner.
  const ULONGLONG until = GetTickCount64() + kCloseWaitMs;
  for (;;) {
    bool busy = false;
    for (size_t i = 0; i < kBuffers; ++i) busy = busy || !(device_->headers[i].dwFlags & WHDR_DONE);
    if (!busy || GetTickCount64() >= until) break;
    WaitForSingleObject(wake_.Get(), 20);
  }
}
