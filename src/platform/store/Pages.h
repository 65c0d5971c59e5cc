#pragma once

#include <algorithm>
#include <vector>

#include "platform/store/Context.h"

namespace dravin::store {

// The records of a fetch a page at a time, read only as far as they are
// asked for: a loop that stops at what it looks for reads no further than
// the page it stops in. Pages go by offset, so the fetch should follow an
// index of its order; each page is twice the one before (up to `most`
// rows), so that reading far costs a few pages, not a page per few rows.
template <class T>
class Pages {
 public:
  Pages(Context& context, Fetch<T> fetch, qint64 first, qint64 most = 4096)
      : context_(context), fetch_(std::move(fetch)), size_(first), most_(std::max(first, most)) {}

  // The next record; null at the end (or once a read failed: failed()).
  Ref<T> next() {
    if (at_ == page_.size()) {
      page_ = nextPage();
      at_ = 0;
      if (page_.empty()) return nullptr;
    }
    return page_[at_++];
  }
  bool failed() const { return failed_; }

 private:
  std::vector<Ref<T>> nextPage() {
    if (done_) return {};
    Fetch<T> page = fetch_;
    page.limit(size_).offset(offset_);
    std::vector<Ref<T>> out = context_.fetch(page);
    failed_ = context_.lastQueryFailed();
    offset_ += qint64(out.size());
    if (qint64(out.size()) < size_ || failed_) done_ = true;
    size_ = std::min(size_ * 2, most_);
    return out;
  }

  Context& context_;
  Fetch<T> fetch_;
  qint64 size_;
  qint64 most_;
  qint64 offset_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::vector<Ref<T>> page_;
  size_t at_ = 0;
};

}  // namespace dravin::store
