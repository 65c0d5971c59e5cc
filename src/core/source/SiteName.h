#pragma once

#include <QString>
#include <QUrl>

// Friendly names of web sites, for source rows, lists and titles.
namespace dravin::SiteName {

// The display name of the site of `url`: a fixed name for well-known hosts
// and their subdomains, else the lower-cased host without "www.", else (no
// host at all) the whole address.
QString of(const QUrl& url);

}  // namespace dravin::SiteName
