#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace dravin {

class Analytics;
class Connectivity;
class Defaults;
class KeyTriggerState;

// The developer gallery: every control and piece of furniture of the look
// with sample data, for looking at them without a desktop (tools/screens)
// and for the golden pictures of the tests.
class Gallery : public QWidget {
  Q_OBJECT

 public:
  // What the samples stand on, made by whoever shows the gallery: an
  // offline connectivity (for the banner and a dimmed control), and a
  // shortcut state, defaults and analytics for the recorder row.
  struct Fixtures {
    const Connectivity& offline;
    KeyTriggerState& keyState;
    Defaults& defaults;
    Analytics& analytics;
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
