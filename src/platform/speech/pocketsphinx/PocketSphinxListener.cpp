#include "platform/speech/pocketsphinx/PocketSphinxListener.h"

#include <QByteArray>
#include <QIODevice>
#include <QMetaObject>

#include <pocketsphinx.h>

#include <optional>

namespace dravin {

// The decoder's side of a listener, used on the worker thread only. It
// owns the PocketSphinx decoder (made on first use: loading a model takes
// most of a second) and the running utterance.
class SphinxDecoder : public QObject {
 public:
  using Report = std::function<void(RecognitionResult, quint64)>;

  SphinxDecoder(PocketSphinxRecognition::Model model, Report report)
      : model_(std::move(model)), report_(std::move(report)) {}
  ~SphinxDecoder() override {
    if (decoder_) ps_free(decoder_);
  }
  SphinxDecoder(const SphinxDecoder&) = delete;
  SphinxDecoder& operator=(const SphinxDecoder&) = delete;

  // Loads the model ahead of the first audio; a failure shows at the first
  // feed.
  void prepare() { ready(); }

  void feed(const QByteArray& pcm, quint64 generation) {
    if (halted_) return;
    if (!ready()) {
      fail(generation);
      return;
    }
    const auto* samples = reinterpret_cast<const int16*>(pcm.constData());
    const qsizetype count = pcm.size() / qsizetype(sizeof(int16));
    // Voice activity is looked at after every slice, so an utterance ends
    // at the pause however much audio a read brought.
    for (qsizetype at = 0; at < count; at += kSlice) {
      if (!inUtterance_) {
        if (ps_start_utt(decoder_) < 0) {
          fail(generation);
          return;
        }
        inUtterance_ = true;
        speechSeen_ = false;
        sinceReport_ = 0;
        lastText_.clear();
      }
      const qsizetype n = std::min(kSlice, count - at);
      if (ps_process_raw(decoder_, samples + at, std::size_t(n), FALSE, FALSE) < 0) {
        fail(generation);
        return;
      }
      const bool inSpeech = ps_get_in_speech(decoder_) != 0;
      if (inSpeech) speechSeen_ = true;
      if (speechSeen_ && !inSpeech) {
        endUtterance(generation, false);
        continue;
      }
      if (speechSeen_ && ++sinceReport_ >= kSlicesPerPartial) {
        sinceReport_ = 0;
        RecognitionResult partial = hypothesis();
        if (partial.text != lastText_) {
          lastText_ = partial.text;
          report_(std::move(partial), generation);
        }
      }
    }
  }

  // The audio ended (the microphone was closed): the running utterance's
  // final result, or with none running (the speaker's pause ended the last
  // one) an empty final one, marks the end.
  void finish(quint64 generation) { endUtterance(generation, true); }

  // Ends the running task with an error; audio is ignored until resume().
  void fail(quint64 generation) {
    if (halted_) return;
    halted_ = true;
    if (inUtterance_) {
      inUtterance_ = false;
      ps_end_utt(decoder_);
    }
    report_(RecognitionResult{{}, {}, true, true, false}, generation);
  }

  void resume() { halted_ = false; }

  // Ends the running utterance and reports its final result.
  void endUtterance(quint64 generation, bool last) {
    RecognitionResult result;
    if (inUtterance_) {
      inUtterance_ = false;
      if (ps_end_utt(decoder_) < 0) {
        fail(generation);
        return;
      }
      result = hypothesis();
    } else if (!last) {
      return;
    }
    result.final = true;
    result.last = last;
    report_(std::move(result), generation);
  }

  // Forgets the running utterance without a word.
  void drop() {
    if (inUtterance_) ps_end_utt(decoder_);
    inUtterance_ = false;
    halted_ = false;
  }

 private:
  static constexpr qsizetype kSlice = 1024;  // 64 ms at 16 kHz
  static constexpr int kSlicesPerPartial = 4;

  bool ready() {
    if (decoder_) return true;
    // The first pass only: the second passes (flat lexicon, best path)
    // run over the whole utterance when it ends and would hold its final
    // words back by a third of a second for little gain; partial results
    // come from the first pass anyway.
    const QByteArray acoustic = model_.acoustic.toLocal8Bit();
    const QByteArray languageModel = model_.languageModel.toLocal8Bit();
    const QByteArray dictionary = model_.dictionary.toLocal8Bit();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-lm",
                                   languageModel.constData(), "-dict", dictionary.constData(), "-samprate", "16000",
                                   "-fwdflat", "no", "-bestpath", "no", "-logfn", "/dev/null", nullptr);
    if (!config) return false;
    decoder_ = ps_init(config);
    cmd_ln_free_r(config);
    if (!decoder_) return false;
    frameRate_ = cmd_ln_int32_r(ps_get_config(decoder_), "-frate");
    if (frameRate_ <= 0) frameRate_ = 100;
    return true;
  }

  // The utterance's best text so far and its words' times; fillers and
  // silences are no words.
  RecognitionResult hypothesis() {
    RecognitionResult result;
    int32 score = 0;
    if (const char* text = ps_get_hyp(decoder_, &score)) result.text = QString::fromUtf8(text).simplified();
    for (ps_seg_t* seg = ps_seg_iter(decoder_); seg; seg = ps_seg_next(seg)) {
      const char* word = ps_seg_word(seg);
      if (!word || word[0] == '<' || word[0] == '[') continue;
      int first = 0;
      int last = 0;
      ps_seg_frames(seg, &first, &last);
      result.segments.push_back({double(first) / frameRate_, double(last + 1) / frameRate_});
    }
    return result;
  }

  PocketSphinxRecognition::Model model_;
  Report report_;
  ps_decoder_t* decoder_ = nullptr;
  int frameRate_ = 100;
  bool inUtterance_ = false;
  bool speechSeen_ = false;
  bool halted_ = false;
  int sinceReport_ = 0;
  QString lastText_;
};

PocketSphinxListener::PocketSphinxListener(const PocketSphinxRecognition& models, AudioInput& input, QString locale,
                                           QObject* parent)
    : SpeechListener(parent), models_(models), input_(input), locale_(std::move(locale)) {
  worker_.setObjectName(QStringLiteral("dictation"));
  connect(&input_, &AudioInput::failed, this, [this] {
    const quint64 generation = generation_;
    post([generation](SphinxDecoder& d) { d.fail(generation); });
  });
}

PocketSphinxListener::~PocketSphinxListener() {
  closeInput();
  worker_.quit();
  worker_.wait();
  delete decoder_;
}

SpeechListener::Opening PocketSphinxListener::begin() {
  const std::optional<PocketSphinxRecognition::Model> model = models_.model(locale_);
  if (!model) return Opening::noRecognizer;
  if (!device_) {
    QIODevice* device = input_.open();
    if (!device) return Opening::noInput;
    device_ = device;
    connect(device, &QIODevice::readyRead, this, &PocketSphinxListener::readAudio);
  }
  if (!decoder_) {
    decoder_ = new SphinxDecoder(*model, [this](RecognitionResult result, quint64 generation) {
      QMetaObject::invokeMethod(
          this, [this, result = std::move(result), generation] { deliver(result, generation); },
          Qt::QueuedConnection);
    });
    decoder_->moveToThread(&worker_);
    worker_.start();
    post([](SphinxDecoder& d) { d.prepare(); });
  }
  post([](SphinxDecoder& d) { d.resume(); });
  // Audio already waiting (a device that filled before it was connected).
  if (device_->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &PocketSphinxListener::readAudio, Qt::QueuedConnection);
  return Opening::started;
}

void PocketSphinxListener::recognize() {
  post([](SphinxDecoder& d) { d.resume(); });
}

void PocketSphinxListener::end() {
  readAudio();
  closeInput();
  const quint64 generation = generation_;
  post([generation](SphinxDecoder& d) { d.finish(generation); });
}

void PocketSphinxListener::cancel() {
  closeInput();
  ++generation_;
  post([](SphinxDecoder& d) { d.drop(); });
}

void PocketSphinxListener::readAudio() {
  if (!device_) return;
  const quint64 generation = generation_;
  for (;;) {
    // Whole samples only; an odd byte waits for its pair.
    const qint64 available = device_->bytesAvailable() & ~qint64(1);
    QByteArray pcm(qsizetype(std::max<qint64>(available, 2 * 1024)), Qt::Uninitialized);
    const qint64 read = device_->read(pcm.data(), available > 0 ? available : pcm.size());
    if (read < 0) {
      post([generation](SphinxDecoder& d) { d.fail(generation); });
      return;
    }
    if (read == 0) return;
    pcm.truncate(qsizetype(read & ~qint64(1)));
    post([pcm = std::move(pcm), generation](SphinxDecoder& d) { d.feed(pcm, generation); });
    if (available <= 0) return;
  }
}

void PocketSphinxListener::closeInput() {
  if (!device_) return;
  disconnect(device_, nullptr, this, nullptr);
  device_ = nullptr;
  input_.close();
}

void PocketSphinxListener::post(std::function<void(SphinxDecoder&)> work) {
  if (!decoder_) return;
  SphinxDecoder* decoder = decoder_;
  QMetaObject::invokeMethod(decoder, [decoder, work = std::move(work)] { work(*decoder); }, Qt::QueuedConnection);
}

void PocketSphinxListener::deliver(const RecognitionResult& result, quint64 generation) {
  if (generation != generation_) return;
  emit this->result(result);
}

}  // namespace dravin
