#include "platform/accessibility/fake/FakeAccessibility.h"

namespace dravin {

std::shared_ptr<FakeElement> FakeElement::make(QString role) {
  auto element = std::make_shared<FakeElement>();
  element->roleName = std::move(role);
  return element;
}

std::shared_ptr<FakeElement> FakeElement::add(std::shared_ptr<FakeElement> child) {
  child->parent_ = weak_from_this();
  children_.append(child);
  return child;
}

Element FakeElement::child(int index) const {
  if (index < 0 || index >= children_.size()) return nullptr;
  return children_[index];
}

std::optional<int> FakeElement::characterCount() const {
  if (!value) return std::nullopt;
  return static_cast<int>(value->toUcs4().size());
}

std::optional<QString> FakeElement::text(int start, int end) const {
  if (!value) return std::nullopt;
  const QList<uint> chars = value->toUcs4();
  if (end < 0 || end > chars.size()) end = static_cast<int>(chars.size());
  if (start < 0 || start > end) return std::nullopt;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + start), end - start);
}

std::optional<QString> FakeElement::textAt(int, TextGranularity granularity) const {
  const auto it = granules.constFind(static_cast<int>(granularity));
  if (it == granules.constEnd()) return std::nullopt;
  return *it;
}

std::optional<QString> FakeElement::documentAttribute(const QString& name) const {
  const auto it = document.constFind(name);
  if (it == document.constEnd()) return std::nullopt;
  return *it;
}

bool FakeAccessibility::start() {
  if (!busEnabled) return false;
  ++starts;
  return true;
}

void FakeAccessibility::activate(const Application& app) {
  if (watcher_) watcher_(app);
}

QList<Application> FakeAccessibility::running() {
  QList<Application> out;
  for (const App& a : apps) out << a.app;
  return out;
}

const FakeAccessibility::App* FakeAccessibility::find(const Application& app) const {
  for (const App& a : apps) {
    if (a.app.pid == app.pid) return &a;
  }
  return nullptr;
}

Element FakeAccessibility::focusedElement(const Application& app) {
  const App* a = find(app);
  return a != nullptr ? a->focused : nullptr;
}

Element FakeAccessibility::focusedWindow(const Application& app) {
  const App* a = find(app);
  return a != nullptr ? a->window : nullptr;
}

QList<Element> FakeAccessibility::windows(const Application& app) {
  const App* a = find(app);
  return a != nullptr ? a->windows : QList<Element>{};
}

std::optional<QString> FakeAccessibility::windowTitle(const Application& app) {
  const App* a = find(app);
  return a != nullptr ? a->title : std::nullopt;
}

bool FakeAccessibility::enable(const Application& app) {
  enabled << app.pid;
  return find(app) != nullptr;
}

bool FakeAccessibility::closeWindow(const Application& app, const QString& title) {
  if (find(app) == nullptr || title.isEmpty()) return false;
  closed << title;
  return true;
}

void FakeAccessibility::watchActivations(std::function<void(const Application&)> handler) {
  watcher_ = std::move(handler);
}

}  // namespace dravin
