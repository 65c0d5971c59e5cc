#pragma once

#include <QIODevice>

#include <functional>
#include <memory>

#include "platform/speech/AudioInput.h"

namespace dravin {

// A sound input whose audio comes from a device a test makes (recorded
// speech, a source that fails); none opens when `device` is empty.
class FakeAudioInput : public AudioInput {
 public:
  std::function<std::unique_ptr<QIODevice>()> device;
  int opened = 0;
  int closed = 0;

  QIODevice* open() override {
    if (!device) return nullptr;
    current_ = device();
    if (!current_) return nullptr;
    ++opened;
    return current_.get();
  }
  void close() override {
    if (!current_) return;
    ++closed;
    current_->close();
    current_.reset();
  }
  QIODevice* current() const { return current_.get(); }

 private:
  std::unique_ptr<QIODevice> current_;
};

}  // namespace dravin
