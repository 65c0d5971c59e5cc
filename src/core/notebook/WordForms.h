#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Which of a lemma's dictionary forms the learner has already met in the
// texts they captured. Matching forgives letter case, the typographic
// apostrophe, punctuation at the ends, alternatives written with "/", and the
// auxiliaries, pronouns and articles that dictionaries put before a form.
namespace dravin::WordForms {

// One form as shown.
struct Slot {
  QString text;          // the form exactly as the dictionary gave it
  bool written = false;  // the learner has met it

  bool operator==(const Slot&) const = default;
};

// The words that may stand before a form and are skipped when matching.
const QSet<QString>& leading();

// One slot per form, in order. The first form (the lemma itself) is never
// marked; a later one is marked when one of its alternatives matches a
// captured text taken whole.
QList<Slot> formSlots(const QStringList& forms, const QStringList& written);

}  // namespace dravin::WordForms
