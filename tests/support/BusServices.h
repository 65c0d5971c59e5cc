#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>

namespace dravin::test {

// What a test leaves on its session bus, taken back when it ends. A service
// the bus starts on demand (a desktop portal, the accessibility bus, a
// secret store) is no child of the test: it outlives the test, and the bus,
// unless ended, and a later test on the same bus would meet it pointed at a
// compositor that is gone. When this goes, the activation environment it
// changed is put back and every process the bus started since this was made
// (its environment names this bus as its starter) is asked to end, and
// killed after 5 s; all but the accessibility bus, which a process reaches
// through one connection for its whole life (so a test that changes the
// activation environment starts that bus first).
class BusServices {
 public:
  BusServices();
  ~BusServices();
  BusServices(const BusServices&) = delete;
  BusServices& operator=(const BusServices&) = delete;

  // Sets these variables in the environment of the services the bus starts
  // from now on; false when the bus refused.
  bool updateActivationEnvironment(const QMap<QString, QString>& variables);
  // Puts back and ends now what going would (once).
  void end();

 private:
  QSet<uint> before_;  // the processes on the bus when this was made
  QProcessEnvironment environment_;
  QSet<QString> changed_;
  bool ended_ = false;
};

}  // namespace dravin::test
