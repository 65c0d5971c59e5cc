/*
 * Reading a link resolves it on demand and changing one goes through the context, which keeps a
 * to-one and its inverse list in step. A slot asks its context for the relationship's description,
 * then lets the context fetch, load or link. While neither side has a context, the slots just hold
 * the pointers given to them.
 */
#include "platform/store/Record.h"

#include "platform/store/Context.h"

namespace dravin::store {

Record::~Record() = default;

void Record::noteTouched() {
  if (context_ != nullptr) context_->noteTouched(*this);
}

qint64 ToOneSlot::targetId() const {
  // A live target is asked first, because `id_` is 0 for a link made before either side was
  // stored.
  if (auto target = target_.lock()) return target->persistentId();
  return id_;
}

RecordPtr ToOneSlot::targetRecord() const {
  if (auto target = target_.lock()) {
    return target->isDeleted() ? nullptr : target;
  }
  // Nobody holds the target any more, so the id finds it again. Remembering it weakly spares the
  // next read this lookup while someone holds the record.
  if (id_ == 0 || owner_->context_ == nullptr) return nullptr;
  const ToOneInfo* info = owner_->context_->toOneInfoFor(*owner_, *this);
  if (info == nullptr || info->targetEntity == nullptr) return nullptr;
  RecordPtr target = owner_->context_->objectRecord(*info->targetEntity, id_);
  target_ = target;
  return target;
}

void ToOneSlot::setRecord(const RecordPtr& target) {
  Context* context = owner_->context_ ? owner_->context_ : (target ? target->context_ : nullptr);
  if (context == nullptr) {
    // Neither side is stored yet: the link is completed when one is inserted.
    target_ = target;
    id_ = 0;
    return;
  }
  RecordPtr owner = owner_->shared_from_this();
  // Both sides join the context before `link` runs, as it works on records of one context.
  if (owner_->context_ == nullptr) context->insertRecord(owner, nullptr);
  if (target && target->context_ == nullptr) context->insertRecord(target, nullptr);
  const ToOneInfo* info = context->toOneInfoFor(*owner_, *this);
  if (info != nullptr) context->link(owner, *info, target);
}

const std::vector<RecordPtr>& ToManySlot::records() const {
  // Only a record read from the store can have children not yet in `items_`.
  if (!loaded_ && owner_->context_ != nullptr && owner_->loadedFromStore_) {
    const ToManyInfo* info = owner_->context_->toManyInfoFor(*owner_, *this);
    if (info != nullptr) owner_->context_->loadToMany(*owner_, *info, const_cast<ToManySlot&>(*this));
  }
  return items_;
}

void ToManySlot::appendRecord(const RecordPtr& child) {
  if (!child) return;
  Context* context = owner_->context_ ? owner_->context_ : child->context_;
  if (context == nullptr) {
    // Neither side is stored yet: inserting the owner inserts the child and sets its inverse.
    for (const auto& item : items_) {
      if (item == child) return;
    }
    items_.push_back(child);
    return;
  }
  RecordPtr owner = owner_->shared_from_this();
  if (owner_->context_ == nullptr) context->insertRecord(owner, nullptr);
  if (child->context_ == nullptr) context->insertRecord(child, nullptr);
  const ToManyInfo* info = context->toManyInfoFor(*owner_, *this);
  // The list is not written here: it follows from the child's to-one, which `link` sets.
  if (info != nullptr && info->inverseInfo != nullptr) context->link(child, *info->inverseInfo, owner);
}

void ToManySlot::removeRecord(const RecordPtr& child) {
  if (!child) return;
  Context* context = owner_->context_;
  // Without a common context there is no link for the context to clear, so the child just leaves
  // the list in memory.
  if (context == nullptr || child->context_ != context) {
    std::erase(items_, child);
    return;
  }
  const ToManyInfo* info = context->toManyInfoFor(*owner_, *this);
  if (info != nullptr && info->inverseInfo != nullptr) context->link(child, *info->inverseInfo, nullptr);
}

}  // namespace dravin::store
