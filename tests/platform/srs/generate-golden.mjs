// Writes fsrs-golden.json: reference results of the FSRS-6 long-term scheduler
// (ts-fsrs, pinned in package.json) that the C++ scheduler and fsrs-replay must
// reproduce. Run by hand when the vectors need regenerating:
//
//   cd tests/platform/srs && npm install && npm run generate
//
// Every draw comes from a seeded generator, so a run writes the same file.

import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";
import {
  fsrs,
  generatorParameters,
  createEmptyCard,
  get_fuzz_range,
  Rating,
  State,
  FSRSVersion,
} from "ts-fsrs";

const DAY = 86400000;
const RATINGS = ["again", "hard", "good", "easy"];
const RATING_OF = { again: Rating.Again, hard: Rating.Hard, good: Rating.Good, easy: Rating.Easy };

const plain = fsrs(generatorParameters({ enable_fuzz: false, enable_short_term: false }));
const fuzzed = fsrs(generatorParameters({ enable_fuzz: true, enable_short_term: false }));

// mulberry32: small, seeded, good enough to spread test cases.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = generator(20260301);
const pick = (list) => list[Math.floor(random() * list.length)];
const between = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));

function iso(date) {
  return date === undefined || date === null ? null : new Date(date).toISOString();
}

function cardJson(card) {
  return {
    due: iso(card.due),
    stability: card.stability,
    difficulty: card.difficulty,
    elapsed_days: card.elapsed_days,
    scheduled_days: card.scheduled_days,
    learning_steps: card.learning_steps,
    reps: card.reps,
    lapses: card.lapses,
    state: card.state,
    last_review: iso(card.last_review),
  };
}

function cardFromJson(json) {
  return {
    due: new Date(json.due),
    stability: json.stability,
    difficulty: json.difficulty,
    elapsed_days: json.elapsed_days,
    scheduled_days: json.scheduled_days,
    learning_steps: json.learning_steps,
    reps: json.reps,
    lapses: json.lapses,
    state: json.state,
    last_review: json.last_review ? new Date(json.last_review) : undefined,
  };
}

// Grades `reviews` in turn, from `start` or a new card made at the first review.
function replay(scheduler, reviews, start) {
  let card = start ? cardFromJson(start) : createEmptyCard(new Date(reviews[0].at));
  const cards = [];
  for (let i = 0; i < reviews.length; i++) {
    const at = new Date(reviews[i].at);
    card = scheduler.next(card, at, RATING_OF[reviews[i].rating]).card;
    const next = reviews[i + 1];
    const json = cardJson(card);
    json.retrievability_next = next ? scheduler.get_retrievability(card, new Date(next.at), false) : null;
    cards.push(json);
  }
  return cards;
}

// When the next review comes, relative to the card just graded.
function nextTime(card, atMs) {
  const due = card.due.getTime();
  const scheduled = Math.max(1, card.scheduled_days);
  switch (pick(["due", "due", "around", "early", "late", "late", "sameDay", "minutes"])) {
    case "due":
      return due;
    case "around":
      return due + between(-12, 36) * 3600000 + between(0, 59) * 60000;
    case "early":
      return atMs + Math.floor(random() * scheduled * DAY);
    case "late":
      return due + Math.floor(random() * 3 * scheduled * DAY);
    case "sameDay":
      return atMs + between(1, 600) * 60000;
    default:
      return atMs + between(1, 59) * 60000 + between(0, 59) * 1000 + between(0, 999);
  }
}

function randomRating() {
  const x = random();
  return x < 0.15 ? "again" : x < 0.3 ? "hard" : x < 0.85 ? "good" : "easy";
}

function randomStart() {
  // Spread over years and over the hours of the day, to the millisecond.
  return Date.UTC(2020, 0, 1) + between(0, 3650) * DAY + between(0, DAY - 1);
}

function randomReviews(scheduler, count) {
  const reviews = [];
  let atMs = randomStart();
  let card = createEmptyCard(new Date(atMs));
  for (let i = 0; i < count; i++) {
    const rating = randomRating();
    reviews.push({ at: iso(atMs), rating });
    card = scheduler.next(card, new Date(atMs), RATING_OF[rating]).card;
    atMs = nextTime(card, atMs);
  }
  return reviews;
}

function fixedReviews(startIso, ratings, gapsInMinutes) {
  let atMs = Date.parse(startIso);
  return ratings.map((rating, i) => {
    const review = { at: iso(atMs), rating };
    atMs += (gapsInMinutes[i] ?? 0) * 60000;
    return review;
  });
}

// Reviews that land exactly on each due date.
function onDue(startIso, ratings) {
  const reviews = [];
  let atMs = Date.parse(startIso);
  let card = createEmptyCard(new Date(atMs));
  for (const rating of ratings) {
    reviews.push({ at: iso(atMs), rating });
    card = plain.next(card, new Date(atMs), RATING_OF[rating]).card;
    atMs = card.due.getTime();
  }
  return reviews;
}

const sequences = [];
function addSequence(name, reviews, start) {
  const entry = { name, reviews };
  if (start) entry.start = start;
  entry.cards = replay(plain, reviews, start);
  sequences.push(entry);
}

addSequence("one good at midnight", fixedReviews("2026-01-01T00:00:00.000Z", ["good"], []));
for (const rating of RATINGS) {
  addSequence(`first ${rating}`, fixedReviews("2026-03-01T09:00:00.000Z", [rating], []));
}
addSequence("again on every due date", onDue("2026-03-01T09:00:00.000Z", Array(12).fill("again")));
addSequence("hard on every due date", onDue("2026-03-01T09:00:00.000Z", Array(12).fill("hard")));
addSequence("good on every due date", onDue("2026-03-01T09:00:00.000Z", Array(16).fill("good")));
addSequence("easy on every due date up to the maximum interval", onDue("2026-03-01T09:00:00.000Z", Array(24).fill("easy")));
addSequence("lapse and recovery", onDue("2025-11-05T18:30:00.000Z", ["good", "good", "good", "again", "good", "hard", "good", "easy", "again", "again", "good"]));
addSequence(
  "several reviews on the same day",
  fixedReviews("2026-03-01T08:00:00.000Z", ["good", "again", "good", "hard", "easy", "good"], [10, 30, 120, 5, 60]),
);
addSequence(
  "two minutes apart across midnight UTC",
  fixedReviews("2026-03-01T23:59:00.000Z", ["good", "good", "again", "good"], [2, 1440, 2]),
);
addSequence("years between reviews", fixedReviews("2021-06-15T12:00:00.000Z", ["good", "good", "hard", "good"], [525600, 1051200, 10]));
addSequence("before 1970", fixedReviews("1969-12-30T22:00:00.000Z", ["good", "good", "again"], [4000, 5000]));

for (let i = 0; i < 220; i++) {
  addSequence(`random ${i + 1}`, randomReviews(plain, between(1, 18)));
}

// Cards stored in states a new card never starts from.
const starts = [
  { name: "learning card", state: State.Learning, stability: 0.5, difficulty: 6.2, last: "2026-02-20T10:00:00.000Z" },
  { name: "relearning card", state: State.Relearning, stability: 1.7, difficulty: 8.9, last: "2026-02-25T10:00:00.000Z" },
  { name: "review card without a last review", state: State.Review, stability: 12.5, difficulty: 5.0, last: null },
  { name: "review card with no memory yet", state: State.Review, stability: 0, difficulty: 0, last: "2026-02-01T10:00:00.000Z" },
  { name: "new card that keeps a memory", state: State.New, stability: 4.2, difficulty: 7.1, last: "2026-01-01T10:00:00.000Z" },
  { name: "hardest difficulty", state: State.Review, stability: 30, difficulty: 10, last: "2026-01-15T10:00:00.000Z" },
  { name: "smallest stability", state: State.Review, stability: 0.001, difficulty: 1, last: "2026-02-28T10:00:00.000Z" },
  { name: "largest stability", state: State.Review, stability: 36500, difficulty: 3, last: "2020-02-28T10:00:00.000Z" },
  // Synced from elsewhere: outside the ranges the model produces, yet gradable.
  { name: "difficulty above the scale", state: State.Review, stability: 100, difficulty: 20, last: "2023-06-05T10:00:00.000Z" },
  { name: "stability above the maximum", state: State.Review, stability: 50000, difficulty: 2, last: "2026-02-27T10:00:00.000Z" },
];
for (const s of starts) {
  const start = {
    due: "2026-03-01T00:00:00.000Z",
    stability: s.stability,
    difficulty: s.difficulty,
    elapsed_days: 3,
    scheduled_days: 7,
    learning_steps: 1,
    reps: 9,
    lapses: 2,
    state: s.state,
    last_review: s.last,
  };
  for (const rating of RATINGS) {
    addSequence(`${s.name}, ${rating}`, fixedReviews("2026-03-01T09:00:00.000Z", [rating, "good", "good"], [1440 * 4, 1440 * 9]), start);
  }
}

// What the reference refuses: a review dated before the last one, a memory
// below the smallest difficulty or stability.
const refusals = [];
function addRefusal(name, start, at, rating) {
  try {
    plain.next(cardFromJson(start), new Date(at), RATING_OF[rating]);
  } catch (error) {
    refusals.push({ name, start, at, rating, error: String(error.message) });
    return;
  }
  throw new Error(`the reference accepted ${name}`);
}
const reviewCard = (stability, difficulty, last) => ({
  due: "2026-03-01T00:00:00.000Z",
  stability,
  difficulty,
  elapsed_days: 0,
  scheduled_days: 3,
  learning_steps: 0,
  reps: 4,
  lapses: 0,
  state: State.Review,
  last_review: last,
});
addRefusal("review a day before the last review", reviewCard(5, 5, "2026-03-02T09:00:00.000Z"), "2026-03-01T09:00:00.000Z", "good");
addRefusal("difficulty below 1", reviewCard(5, 0.5, "2026-02-20T09:00:00.000Z"), "2026-03-01T09:00:00.000Z", "hard");
addRefusal("stability below the minimum", reviewCard(0.0001, 5, "2026-02-20T09:00:00.000Z"), "2026-03-01T09:00:00.000Z", "again");
addRefusal("negative stability", reviewCard(-2, 5, "2026-02-20T09:00:00.000Z"), "2026-03-01T09:00:00.000Z", "easy");

// The reference's fuzz range for each interval length.
const fuzzRanges = [];
const lengths = [];
for (let i = 1; i <= 120; i++) lengths.push(i);
for (let i = 125; i <= 1000; i += 25) lengths.push(i);
for (let i = 1500; i <= 36500; i += 1750) lengths.push(i);
lengths.push(2.5, 3.4999, 6.9, 7.01, 19.99, 20.5, 36499, 36500, 40000);
for (const interval of lengths) {
  for (const maximum of [36500, 100, 5]) {
    const elapsedChoices = new Set([0, 1, Math.floor(interval / 2), Math.floor(interval) - 1, Math.floor(interval), Math.floor(interval) + 3]);
    for (const elapsed of elapsedChoices) {
      if (elapsed < 0) continue;
      const { min_ivl, max_ivl } = get_fuzz_range(interval, elapsed, maximum);
      fuzzRanges.push({ interval, elapsed_days: elapsed, maximum_interval: maximum, min: min_ivl, max: max_ivl });
    }
  }
}

// With fuzz on: every step of a fuzzed run, with the card it started from and
// the range of intervals that fuzz can give for that rating.
function intervalRange(card, at, rating) {
  const preview = plain.repeat(card, at);
  const elapsed = preview[Rating.Good].card.elapsed_days;
  const bounds = RATINGS.map((name) => {
    const s = preview[RATING_OF[name]].card.stability;
    const ivl = Math.min(Math.max(1, Math.round(s * plain.interval_modifier)), 36500);
    if (ivl < 2.5) return [ivl, ivl];
    const { min_ivl, max_ivl } = get_fuzz_range(ivl, elapsed, 36500);
    return [min_ivl, max_ivl];
  });
  // The order the scheduler keeps between the four ratings' intervals, applied to
  // both ends (each step only ever raises or lowers monotonically).
  const ordered = [0, 1].map((end) => {
    let again = bounds[0][end];
    let hard = bounds[1][end];
    let good = bounds[2][end];
    let easy = bounds[3][end];
    again = Math.min(again, hard);
    hard = Math.max(hard, again + 1);
    good = Math.max(good, hard + 1);
    easy = Math.max(easy, good + 1);
    return { again, hard, good, easy };
  });
  return [ordered[0][rating], ordered[1][rating]];
}

const fuzzedSteps = [];
for (let i = 0; i < 80; i++) {
  const reviews = randomReviews(fuzzed, between(2, 14));
  let card = createEmptyCard(new Date(reviews[0].at));
  for (const review of reviews) {
    const at = new Date(review.at);
    const before = cardJson(card);
    const range = intervalRange(card, at, review.rating);
    card = fuzzed.next(card, at, RATING_OF[review.rating]).card;
    if (card.scheduled_days < range[0] || card.scheduled_days > range[1]) {
      throw new Error(`fuzzed interval ${card.scheduled_days} outside [${range}]`);
    }
    fuzzedSteps.push({ start: before, at: review.at, rating: review.rating, card: cardJson(card), interval_range: range });
  }
}

// Retrievability of stored cards at later, earlier and equal times.
const retrievability = [];
for (let i = 0; i < 200; i++) {
  const state = pick([State.New, State.Learning, State.Review, State.Review, State.Relearning]);
  const lastMs = randomStart();
  const card = {
    due: new Date(lastMs + DAY),
    stability: pick([0.001, 0.212, 2.3065, 8.2956]) * (1 + random() * between(0, 400)),
    difficulty: 1 + random() * 9,
    elapsed_days: 0,
    scheduled_days: 1,
    learning_steps: 0,
    reps: 3,
    lapses: 0,
    state,
    last_review: new Date(lastMs),
  };
  const atMs = lastMs + Math.floor((random() * 1.2 - 0.1) * 400 * DAY);
  retrievability.push({ card: cardJson(card), at: iso(atMs), value: plain.get_retrievability(card, new Date(atMs), false) });
}

// One value a line, so a regeneration shows as a readable diff.
function write(path, doc) {
  const lines = ["{"];
  const keys = Object.keys(doc);
  keys.forEach((key, k) => {
    const value = doc[key];
    const last = k === keys.length - 1 ? "" : ",";
    if (Array.isArray(value)) {
      lines.push(`  ${JSON.stringify(key)}: [`);
      value.forEach((item, i) => lines.push(`    ${JSON.stringify(item)}${i === value.length - 1 ? "" : ","}`));
      lines.push(`  ]${last}`);
    } else {
      lines.push(`  ${JSON.stringify(key)}: ${JSON.stringify(value)}${last}`);
    }
  });
  lines.push("}");
  writeFileSync(path, lines.join("\n") + "\n");
}

const here = dirname(fileURLToPath(import.meta.url));
write(join(here, "fsrs-golden.json"), {
  reference: FSRSVersion,
  parameters: {
    request_retention: plain.parameters.request_retention,
    maximum_interval: plain.parameters.maximum_interval,
    w: plain.parameters.w,
    enable_short_term: false,
  },
  sequences,
  refusals,
  fuzz_ranges: fuzzRanges,
  fuzzed_steps: fuzzedSteps,
  retrievability,
});
console.log(
  `wrote ${sequences.length} sequences, ${refusals.length} refusals, ${fuzzRanges.length} fuzz ranges, ` +
    `${fuzzedSteps.length} fuzzed steps, ${retrievability.length} retrievabilities`,
);
