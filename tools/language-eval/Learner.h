#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace dravin::eval {

// Real sentences a learner reads in a language: translated manual pages
// (/usr/share/man/<folder>, or the English ones) and message catalogs,
// ended by a full stop, of six to thirty words. Manual pages first, then
// catalogs, each in a fixed order, at most `limit` of each.
QStringList sentencesOf(const QString& localeFolder, qsizetype limit);

// The readable text of a manual page's roff source: requests dropped (their
// arguments kept where they are text, as ".B" and ".I" give), escapes
// removed, paragraphs joined.
QStringList manualParagraphs(const QString& roff);

// One hand-checked form: its lemma (the notebook key it should get), its
// class ("noun", "verb", "adj", "other") and why.
struct CheckedForm {
  QString form;
  QString lemma;
  QString wordClass;
  QString reason;
};
// A hand-checked list (tab-separated: form, lemma, class, reason; "#"
// starts a comment); empty with an error when the file cannot be read.
std::vector<CheckedForm> checkedForms(const QString& path, QString* error);

}  // namespace dravin::eval
