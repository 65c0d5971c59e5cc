#pragma once

#include <functional>

namespace dravin {

// The daily practice reminder: `start` checks every 300 seconds (the first
// time 20 seconds later) whether to show it, `show` shows it now, and the
// learner's choice to practise runs the open-practice action. The practice
// screens provide it; until they do the shell runs on `NoReminder`.
class ReminderBubble {
 public:
  virtual ~ReminderBubble() = default;
  virtual void setOpenReview(std::function<void()> action) = 0;
  virtual void start() = 0;
  virtual void show() = 0;
};

// No practice exists to remind of.
class NoReminder : public ReminderBubble {
 public:
  void setOpenReview(std::function<void()>) override {}
  void start() override {}
  void show() override {}
};

}  // namespace dravin
