-- Dravin's tables on the hosted backend (PostgreSQL 15 behind its REST layer).
--
-- Applied as the database owner to a project whose platform already provides
-- the roles "anon" and "authenticated", the table auth.users and the function
-- auth.uid() (the "sub" of the request's access token). The file can be
-- applied again: every object is created if missing or replaced.
--
-- Every row belongs to one account (user_id) and every statement runs bound
-- to the caller's token: row-level security lets an account read, add,
-- change and remove only its own rows, so a row of another account is
-- refused, never overwritten. Deleting the account (auth.users) removes its
-- rows with it.
--
-- updated_at is the server's: a trigger stamps it on every insert and update,
-- one time for all rows of a statement, whatever the client sent. Clients
-- page through a table in (updated_at, key) order, so each table has an index
-- on its owner, updated_at and key.

-- The stamp of a written row: the time its statement started.
create or replace function public.stamp_updated_at() returns trigger
language plpgsql
set search_path = ''
as $$
begin
  new.updated_at := statement_timestamp();
  return new;
end;
$$;

-- Gives a table its stamp trigger and its owner-only policies (a function of
-- this session only, gone when it ends).
create or replace function pg_temp.dravin_own_rows(table_name text) returns void
language plpgsql
set search_path = ''
as $$
begin
  execute format('alter table public.%I enable row level security', table_name);
  execute format('drop trigger if exists stamp_updated_at on public.%I', table_name);
  execute format('create trigger stamp_updated_at before insert or update on public.%I '
                 'for each row execute function public.stamp_updated_at()', table_name);
  execute format('drop policy if exists own_rows_select on public.%I', table_name);
  execute format('create policy own_rows_select on public.%I for select to authenticated '
                 'using (user_id = (select auth.uid()))', table_name);
  execute format('drop policy if exists own_rows_insert on public.%I', table_name);
  execute format('create policy own_rows_insert on public.%I for insert to authenticated '
                 'with check (user_id = (select auth.uid()))', table_name);
  execute format('drop policy if exists own_rows_update on public.%I', table_name);
  execute format('create policy own_rows_update on public.%I for update to authenticated '
                 'using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()))', table_name);
  execute format('drop policy if exists own_rows_delete on public.%I', table_name);
  execute format('create policy own_rows_delete on public.%I for delete to authenticated '
                 'using (user_id = (select auth.uid()))', table_name);
  execute format('revoke all on public.%I from anon', table_name);
  execute format('grant select, insert, update, delete on public.%I to authenticated', table_name);
end;
$$;

-- The notebook: words (one per lemma), their captures and written sentences,
-- the tombstones of deleted captures, and the learner model's evidence.

create table if not exists public.words (
  user_id uuid not null references auth.users (id) on delete cascade,
  lemma text not null,
  pos text,
  meaning text,
  example text,
  example_translation text,
  pronunciation text,
  gender text,
  language text,
  synonyms text[] not null default '{}',
  word_family text[] not null default '{}',
  word_family_meanings text[] not null default '{}',
  collocations text[] not null default '{}',
  collocation_meanings text[] not null default '{}',
  breakdown text,
  similar_expressions text[] not null default '{}',
  similar_nuances text[] not null default '{}',
  definition_state text not null default 'pending',
  image_url text,
  image_checked_at timestamptz,
  import_source text,
  prior_lapses integer not null default 0,
  enriched_at timestamptz,
  added_meanings text[] not null default '{}',
  added_pos text[] not null default '{}',
  added_extras text[] not null default '{}',
  added_extra_glosses text[] not null default '{}',
  added_extra_kinds text[] not null default '{}',
  first_captured_at timestamptz not null,
  last_captured_at timestamptz not null,
  review_due timestamptz,
  review_stability double precision not null default 0,
  review_fsrs_difficulty double precision not null default 0,
  review_elapsed_days double precision not null default 0,
  review_scheduled_days double precision not null default 0,
  review_learning_step integer not null default 0,
  review_reps integer not null default 0,
  review_lapses integer not null default 0,
  review_state_raw integer not null default 0,
  review_last_review timestamptz,
  review_last_graded_at timestamptz,
  updated_at timestamptz not null default now(),
  primary key (user_id, lemma)
);
create index if not exists words_pull on public.words (user_id, updated_at, lemma);

create table if not exists public.captures (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  lemma text not null,
  raw_text text not null,
  captured_at timestamptz not null,
  external_id text,
  topic text,
  input text,
  reading_id uuid,
  source_sentence text,
  source_title text,
  source_link text,
  source_app text,
  updated_at timestamptz not null default now()
);
create index if not exists captures_pull on public.captures (user_id, updated_at, id);

create table if not exists public.sentences (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  lemma text not null,
  original text not null,
  corrected text not null,
  verdict text not null,
  uses_word boolean not null,
  comment text not null,
  was_typed boolean not null,
  source_language text not null,
  target_language text not null,
  written_at timestamptz not null,
  updated_at timestamptz not null default now()
);
create index if not exists sentences_pull on public.sentences (user_id, updated_at, id);
create index if not exists sentences_lemma on public.sentences (user_id, lemma);

create table if not exists public.capture_deletions (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  deleted_at timestamptz not null,
  updated_at timestamptz not null default now()
);
create index if not exists capture_deletions_pull on public.capture_deletions (user_id, updated_at, id);

create table if not exists public.learner_evidence (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  dimension text not null,
  subject text not null,
  language text not null,
  level text not null,
  kind text not null,
  weight double precision not null,
  source text not null,
  producer text not null,
  reading_id uuid,
  section_index integer not null default 0,
  word_count integer not null default 0,
  frictions integer not null default 0,
  dwell_seconds double precision not null default 0,
  reached double precision not null default 0,
  exploration boolean not null default false,
  observed_at timestamptz not null,
  updated_at timestamptz not null default now()
);
create index if not exists learner_evidence_pull on public.learner_evidence (user_id, updated_at, id);

-- Readings, their reflections and the review schedule of practice items.

create table if not exists public.readings (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  deleted boolean not null default false,
  body jsonb,
  section_index integer not null default 0,
  section_progress double precision not null default 0,
  finished_at timestamptz,
  difficulty_feedback text,
  added_at timestamptz,
  last_opened_at timestamptz,
  updated_at timestamptz not null default now()
);
create index if not exists readings_pull on public.readings (user_id, updated_at, id);

create table if not exists public.reflections (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  reading_id uuid,
  created_at timestamptz,
  question text,
  answer text,
  takeaway text,
  subject text,
  apply_check_due timestamptz,
  applied text,
  grasp text,
  spoken boolean,
  updated_at timestamptz not null default now()
);
create index if not exists reflections_pull on public.reflections (user_id, updated_at, id);

create table if not exists public.review_tracks (
  user_id uuid not null references auth.users (id) on delete cascade,
  key text not null,
  step integer not null,
  due_at timestamptz not null,
  last_at timestamptz,
  updated_at timestamptz not null default now(),
  primary key (user_id, key)
);
create index if not exists review_tracks_pull on public.review_tracks (user_id, updated_at, key);

-- Practice, the persona story and the questions asked about words and readings.

create table if not exists public.practice_sessions (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  started_at timestamptz not null,
  seconds double precision not null,
  cards integer not null,
  completed boolean not null,
  language text,
  updated_at timestamptz not null default now()
);
create index if not exists practice_sessions_pull on public.practice_sessions (user_id, updated_at, id);

create table if not exists public.persona_stories (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  written_at timestamptz not null,
  target text not null,
  story jsonb not null,
  version text,
  rating text,
  reasons text[] not null default '{}',
  parts text[] not null default '{}',
  shared_for_review boolean not null default false,
  updated_at timestamptz not null default now()
);
create index if not exists persona_stories_pull on public.persona_stories (user_id, updated_at, id);

create table if not exists public.ask_turns (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  conversation_id uuid not null,
  reading_id uuid,
  lemma text,
  focus text not null,
  about text not null,
  sentence text,
  question text not null,
  answer text not null,
  kind text,
  terms text[] not null default '{}',
  language text not null,
  target text not null,
  version text,
  asked_at timestamptz not null,
  updated_at timestamptz not null default now()
);
create index if not exists ask_turns_pull on public.ask_turns (user_id, updated_at, id);
create index if not exists ask_turns_lemma on public.ask_turns (user_id, focus, lemma);

-- Account-level state: study days, settings, field interests and each
-- device's word-exposure tallies.

create table if not exists public.study_days (
  user_id uuid not null references auth.users (id) on delete cascade,
  day date not null,
  first_at timestamptz not null,
  updated_at timestamptz not null default now(),
  primary key (user_id, day)
);
create index if not exists study_days_pull on public.study_days (user_id, updated_at, day);

create table if not exists public.account_settings (
  user_id uuid not null references auth.users (id) on delete cascade,
  key text not null,
  value text not null,
  changed_at timestamptz not null,
  updated_at timestamptz not null default now(),
  primary key (user_id, key)
);
create index if not exists account_settings_pull on public.account_settings (user_id, updated_at, key);

create table if not exists public.field_interests (
  id uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  field text not null,
  target text not null,
  generated_at timestamptz not null,
  interests jsonb not null default '[]',
  fingerprint jsonb,
  version text,
  updated_at timestamptz not null default now()
);
create index if not exists field_interests_pull on public.field_interests (user_id, updated_at, id);

create table if not exists public.word_exposures (
  user_id uuid not null references auth.users (id) on delete cascade,
  device_id text not null,
  word text not null,
  level text not null,
  seen integer not null default 0,
  looked integer not null default 0,
  last_seen timestamptz not null,
  updated_at timestamptz not null default now(),
  primary key (user_id, device_id, word)
);
create index if not exists word_exposures_pull on public.word_exposures (user_id, updated_at, device_id, word);

-- The installations signed in to an account: one row per installation
-- token, which belongs to the account that signed in there last.

create table if not exists public.install_tokens (
  token uuid primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  updated_at timestamptz not null default now()
);
create index if not exists install_tokens_user on public.install_tokens (user_id);

-- An installation signed in to another account before: its row moves to the
-- account signing in now. The account that held it cannot be read or changed
-- by the caller, so the old row is removed here, with the table owner's
-- rights, before the new row goes in.
create or replace function public.install_token_moves() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
  delete from public.install_tokens where token = new.token and user_id <> new.user_id;
  return new;
end;
$$;
revoke all on function public.install_token_moves() from public;

select pg_temp.dravin_own_rows(t)
from unnest(array['words', 'captures', 'sentences', 'capture_deletions', 'learner_evidence', 'readings',
                  'reflections', 'review_tracks', 'practice_sessions', 'persona_stories', 'ask_turns',
                  'study_days', 'account_settings', 'field_interests', 'word_exposures', 'install_tokens']) as t;

drop trigger if exists install_token_moves on public.install_tokens;
create trigger install_token_moves before insert on public.install_tokens
for each row execute function public.install_token_moves();
