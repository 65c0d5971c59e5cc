#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace dravin {

class Connectivity;
class KeyTriggerState;

// The developer gallery: every control and piece of furniture of the look
// with sample data, for looking at them without a desktop (tools/screens)
// and for the golden pictures of the tests.
class Gallery : public QWidget {
  Q_OBJECT

 public:
  // What the samples stand on: an offline connectivity (for the banner and
  // a dimmed control) and a shortcut state of their own.
  class Fixtures {
   public:
    Fixtures();
    ~Fixtures();
    const Connectivity& offline() const;
    KeyTriggerState& keyState() const;

   private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
  };

  struct Sample {
    // A short name, used for golden picture files ("pill-primary").
    QString name;
    // The section of the gallery it is shown in.
    QString section;
    // Makes the sample, parentless; its size is its own size hint unless `width` is set.
    std::function<QWidget*()> make;
    int width = 0;
  };
  static std::vector<Sample> samples(const Fixtures& fixtures);

  explicit Gallery(const Fixtures& fixtures, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Lays `widget` out at its preferred size (or at `width`, with the height
// that width needs) and returns that size.
QSize settle(QWidget* widget, int width = 0);

}  // namespace dravin
