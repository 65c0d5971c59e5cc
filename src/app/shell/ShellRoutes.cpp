/*
 * Translates route requests into calls on the windows, their router and the card presenter,
 * keeping no state beyond the two references. Both must outlive this object. Most routes forward
 * directly; select() also maps the panel's page to the router's and then applies the place's
 * selection.
 */
#include "app/shell/ShellRoutes.h"

#include <array>

#include "app/card/CardPresenter.h"
#include "app/shell/Router.h"
#include "app/shell/Windows.h"

namespace dravin {

namespace {

struct PageRow {
  LibraryPage panel;
  LibrarySection::Page router;
};

// A page without a row here falls through to Home in sectionOf(), so a new page needs a row and a
// larger array size.
constexpr std::array<PageRow, 6> kPages{{
    {LibraryPage::Home, LibrarySection::Page::Home},
    {LibraryPage::Profile, LibrarySection::Page::Profile},
    {LibraryPage::Review, LibrarySection::Page::Review},
    {LibraryPage::Saved, LibrarySection::Page::Saved},
    {LibraryPage::Readings, LibrarySection::Page::Readings},
    {LibraryPage::Source, LibrarySection::Page::Source},
}};

LibrarySection sectionOf(const LibraryPlace& place) {
  for (const auto& row : kPages) {
    // The source name is passed along for whichever page matches, not just for Source.
    if (row.panel == place.section) return LibrarySection{row.router, place.sourceName};
  }
  return LibrarySection::of(LibrarySection::Page::Home);
}

}  // namespace

ShellRoutes::ShellRoutes(Windows& windows, CardPresenter& cards) : windows_(windows), cards_(cards) {}

void ShellRoutes::lookUp(const QString& text) { windows_.router().lookUp(text); }

void ShellRoutes::readLink(const QUrl& url) { windows_.readPage(url); }

// The flag is the only difference from openReaderBehind(), which passes true.
void ShellRoutes::openReader(const store::Ref<StoredReading>& reading) { windows_.openReader(reading, false); }

void ShellRoutes::select(const LibraryPlace& place) {
  Router& router = windows_.router();
  router.setSection(sectionOf(place));
  switch (place.selected) {
    // Nothing is cleared here: the router keeps whatever selection setSection() left it with.
    case LibraryPlace::Selected::Nothing:
      break;
    case LibraryPlace::Selected::Lookup:
      router.setSelected(RouterSelection::lookup(place.key));
      break;
    case LibraryPlace::Selected::Saved:
      router.setSelected(RouterSelection::saved(place.key));
      break;
  }
}

void ShellRoutes::openMainWindow() { windows_.reopen(); }

void ShellRoutes::openSettings() { windows_.showSettings(); }

void ShellRoutes::checkForUpdates() { windows_.showUpdateCheck(); }

void ShellRoutes::quit() { windows_.quit(); }

void ShellRoutes::openLibrary(bool behind) { windows_.openLibrary(std::nullopt, true, behind); }

void ShellRoutes::showCard(const Selection& selection) { cards_.show(selection, false, false); }

void ShellRoutes::openReaderBehind(const store::Ref<StoredReading>& reading) { windows_.openReader(reading, true); }

}  // namespace dravin
