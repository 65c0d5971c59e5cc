/*
 * Holds the navigation state and tells listeners when a part of it changes. Each setter ignores an
 * equal value and stores a new one before it emits, so a listener reads the new state and can set
 * it again without a loop.
 */
#include "app/library/Router.h"

namespace dravin {

Router::Router(QObject* parent) : QObject(parent) {}

void Router::setSection(const std::optional<LibrarySection>& section) {
  if (section_ == section) return;
  section_ = section;
  emit sectionChanged();
}

void Router::setSelected(const std::optional<RouterSelection>& selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  emit selectedChanged();
}

void Router::setPendingLink(const std::optional<QString>& link) {
  if (pendingLink_ == link) return;
  pendingLink_ = link;
  emit pendingLinkChanged();
}

void Router::setNewReading(const std::optional<NewReadingRequest>& request) {
  if (newReading_ == request) return;
  newReading_ = request;
  emit newReadingChanged();
}

void Router::setPracticeRequested(bool requested) {
  if (practiceRequested_ == requested) return;
  practiceRequested_ = requested;
  emit practiceRequestedChanged();
}

// The section changes first, so listeners to sectionChanged still see the previous selection.
void Router::show(const std::optional<Saved>& saved) {
  if (saved) {
    setSection(LibrarySection::of(LibrarySection::Page::Saved));
    setSelected(RouterSelection::saved(saved->key()));
  } else {
    setSection(LibrarySection::of(LibrarySection::Page::Home));
  }
}

// An empty action leaves the current one in place; the stored functions are therefore never empty
// and can be called without a check.
void Router::install(Actions actions) {
  if (actions.open) open_ = std::move(actions.open);
  if (actions.openReader) openReader_ = std::move(actions.openReader);
  if (actions.lookUp) lookUp_ = std::move(actions.lookUp);
  if (actions.readLink) readLink_ = std::move(actions.readLink);
  if (actions.ask) ask_ = std::move(actions.ask);
}

}  // namespace dravin
