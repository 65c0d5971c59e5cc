#pragma once

#include <QString>
#include <QUrl>

namespace dravin {

// The friendly name of the site of a web address: a fixed name for 27
// well-known hosts (and their subdomains: every language edition of the
// encyclopedia is "Wikipedia"), else the host without "www.".
class SiteName {
 public:
  static QString of(const QUrl& url);
};

}  // namespace dravin
