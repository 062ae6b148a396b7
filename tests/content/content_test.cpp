// Checks the committed media under assets/resources: every picture has all
// of its media, the translation files agree, every spoken line exists in both
// languages, and every picture, video and sound decodes and has the shape and
// loudness that tools/make-assets gives it. Needs only the game's own
// libraries, never the asset tools.

#include <gtest/gtest.h>

#include <SDL_image.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/videomodule/Ffmpeg.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = PICTURN_SOURCE_DIR;
const fs::path kResources = kRoot / "assets" / "resources";

constexpr int kPictureCount = 30;
constexpr int kPictureSide = 1024;
constexpr int kStickerSide = 256;  // the album's stickers, made from the pictures
constexpr int kVideoSide = 512;
constexpr double kVideoMinSeconds = 3.0;
constexpr double kVideoMaxSeconds = 4.0;
constexpr std::uintmax_t kVideoMaxBytes = 400 * 1024;
constexpr std::uintmax_t kResourcesMaxBytes = 40u * 1024 * 1024;
const std::vector<std::string> kLanguages = {"es", "en"};

// Every clip must sound at once: its first sample above -40 dBFS comes
// within the first 5 ms.
constexpr double kOnsetThresholdDb = -40.0;
constexpr double kOnsetMaxSeconds = 0.005;

// Inside a clip, from its first sound to its last, no stretch of silence may
// last over 700 ms: a pause between two sentences is shorter, a sound the
// synthesiser dropped is longer. Silence is a 10 ms window whose RMS is
// under -50 dBFS, some 30 dB under a spoken line's level.
constexpr double kSilenceWindowSeconds = 0.010;
constexpr double kSilenceDb = -50.0;
constexpr double kInnerSilenceMaxSeconds = 0.700;

// A reward begins and ends on the solved picture itself, in its own colours:
// at most this share of the first and last frames' pixels may differ from
// the picture. In between it celebrates over the frame: its busiest frame
// differs from the picture over at least this share. A pixel differs when
// its luma or either chroma is off by more than kPixelTolerance (of 255),
// which VP9's losses stay well under on these flat drawings.
constexpr double kRestingMaxChanged = 0.03;
constexpr double kCelebrationMinChanged = 0.25;
constexpr int kPixelTolerance = 24;

// Loudness as tools/make-assets sets it: RMS over the whole clip in dBFS
// (full-scale square wave = 0, full-scale sine = -3), one target per kind of
// clip, with peaks held under -2 dBFS by a limiter. The tolerance covers what
// the limiter takes off and what Vorbis encoding moves; the peak may overshoot
// the limiter a little after encoding but must keep clear of clipping, and a
// peak far below the ceiling means the clip was not levelled at all.
constexpr double kRmsToleranceDb = 1.5;
constexpr double kPeakMaxDb = -0.5;
constexpr double kPeakMinDb = -12.0;

struct ClipKind {
  const char* name;
  double rms_db;
  double min_seconds;
  double max_seconds;
};
constexpr ClipKind kVoice{"voice", -18.0, 0.5, 5.0};     // spoken lines, menu prompts
constexpr ClipKind kJingle{"jingle", -20.0, 2.0, 4.0};   // reward-video sounds
constexpr ClipKind kEffect{"effect", -18.0, 0.03, 1.5};  // taps, turns, dings
constexpr ClipKind kMusic{"music", -24.0, 30.0, 60.0};   // background loop

const ClipKind& KindOf(const fs::path& relative) {
  const std::string top = relative.begin()->string();
  if (top == "audios") return kJingle;
  if (top == "sfx") return kEffect;
  if (top == "music") return kMusic;
  return kVoice;  // menu/, videos_voices_es/, videos_voices_en/
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keys of a translation file, read the way the game reads it: lines end at
// LF, CR or CR LF; double quotes are deleted; the key is the text before the
// first equals sign. Blank lines hold no key.
std::vector<std::string> TranslationKeys(const std::string& text) {
  std::vector<std::string> keys;
  std::string line;
  auto take = [&] {
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    if (!line.empty()) keys.push_back(line.substr(0, line.find('=')));
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      take();
    } else {
      line += c;
    }
  }
  take();
  return keys;
}

struct LineRow {
  std::string stem;  // path under assets/resources without ".ogg"; "{lang}" marks the code
  std::string es;
  std::string en;
};

std::vector<LineRow> ReadLinesTable(std::vector<std::string>* malformed) {
  std::vector<LineRow> rows;
  std::istringstream in(ReadFile(kRoot / "tools" / "lines.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    if (cells.size() != 3 || cells[0].empty() || cells[1].empty() || cells[2].empty()) {
      malformed->push_back(line);
      continue;
    }
    rows.push_back({cells[0], cells[1], cells[2]});
  }
  return rows;
}

fs::path StemFor(const std::string& stem, const std::string& lang) {
  std::string path = stem;
  const std::string mark = "{lang}";
  for (std::size_t at; (at = path.find(mark)) != std::string::npos;) path.replace(at, mark.size(), lang);
  return kResources / (path + ".ogg");
}

std::vector<fs::path> FilesWithExtension(const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(kResources)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(kResources))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      files.push_back(fs::relative(entry.path(), kResources));
  std::sort(files.begin(), files.end());
  return files;
}

std::string CaseName(const fs::path& relative) {
  std::string name = relative.string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

double ToDb(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0; }

// The longest run of silent windows between the first and the last window
// that sounds, in seconds; 0 for a clip without inner silence.
double LongestInnerSilence(const std::vector<float>& interleaved, int channels, int rate) {
  const std::size_t window = std::size_t(kSilenceWindowSeconds * rate) * channels;
  const double silent = std::pow(10.0, kSilenceDb / 20.0);
  std::vector<bool> quiet;
  for (std::size_t at = 0; at + window <= interleaved.size(); at += window) {
    double sum = 0;
    for (std::size_t i = at; i < at + window; ++i) sum += double(interleaved[i]) * interleaved[i];
    quiet.push_back(std::sqrt(sum / window) < silent);
  }
  const auto first = std::find(quiet.begin(), quiet.end(), false);
  const auto last = std::find(quiet.rbegin(), quiet.rend(), false).base();
  std::size_t longest = 0;
  std::size_t run = 0;
  for (auto it = first; it < last; ++it) {
    run = *it ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return double(longest) * kSilenceWindowSeconds;
}

TEST(InnerSilence, FindsTheLongestGapBetweenSoundsOnly) {
  constexpr int rate = 1000;
  auto tone = [](double seconds) { return std::vector<float>(std::size_t(seconds * rate), 0.25f); };
  auto hush = [](double seconds) { return std::vector<float>(std::size_t(seconds * rate), 0.0f); };
  auto join = [](std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  struct Case {
    const char* what;
    std::vector<float> samples;
    double longest;
  };
  const Case cases[] = {
      {"a pause between two sentences", join({tone(0.5), hush(0.3), tone(0.5)}), 0.3},
      {"a dropped sound", join({tone(0.5), hush(0.9), tone(0.2), hush(0.1), tone(0.3)}), 0.9},
      {"silence before and after the sound is not inside it", join({hush(2.0), tone(0.5), hush(2.0)}), 0.0},
      {"sound too quiet to hear counts as silence", join({tone(0.4), std::vector<float>(800, 0.001f), tone(0.4)}), 0.8},
      {"all silent", hush(1.0), 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(LongestInnerSilence(c.samples, 1, rate), c.longest, 0.011) << c.what;
}

// ---------------------------------------------------------------- decoding

// The engine's own handles; only the resampler, which the engine has no use
// for, is this file's.
using picturn::ffmpeg::Codec;
using picturn::ffmpeg::Format;
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};

// Opens a media file and a decoder for its best stream of the given type.
// Returns an error text, empty on success.
std::string Open(const fs::path& path, AVMediaType type, Format* format, Codec* codec, int* stream) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return "cannot open";
  format->reset(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) return "no stream info";
  const AVCodec* decoder = nullptr;
  *stream = av_find_best_stream(raw, type, -1, -1, &decoder, 0);
  if (*stream < 0 || decoder == nullptr) return "no decodable stream";
  codec->reset(avcodec_alloc_context3(decoder));
  if (avcodec_parameters_to_context(codec->get(), raw->streams[*stream]->codecpar) < 0) return "bad parameters";
  if (avcodec_open2(codec->get(), decoder, nullptr) < 0) return "cannot open decoder";
  return {};
}

// Feeds every packet of the stream, then the end, to the decoder, handing
// each decoded frame to on_frame. Returns an error text, empty on success.
template <typename OnFrame>
std::string DecodeAll(AVFormatContext* format, AVCodecContext* codec, int stream, OnFrame on_frame) {
  const picturn::ffmpeg::Packet packet(av_packet_alloc());
  const picturn::ffmpeg::Frame frame(av_frame_alloc());
  auto drain = [&]() -> std::string {
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
      if (got < 0) return "decoding failed";
      std::string error = on_frame(frame.get());
      av_frame_unref(frame.get());
      if (!error.empty()) return error;
    }
  };
  for (int read; (read = av_read_frame(format, packet.get())) >= 0;) {
    if (packet->stream_index == stream) {
      if (avcodec_send_packet(codec, packet.get()) < 0) return "corrupt packet";
      if (std::string error = drain(); !error.empty()) return error;
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(codec, nullptr);
  return drain();
}

struct Sound {
  std::string error;
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0.0; }
};

Sound DecodeSound(const fs::path& path) {
  Sound sound;
  Format format;
  Codec codec;
  int stream = -1;
  if ((sound.error = Open(path, AVMEDIA_TYPE_AUDIO, &format, &codec, &stream)).empty()) {
    sound.rate = codec->sample_rate;
    sound.channels = codec->ch_layout.nb_channels;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &codec->ch_layout, AV_SAMPLE_FMT_FLT, codec->sample_rate, &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(raw) < 0) {
      swr_free(&raw);
      sound.error = "cannot convert samples";
      return sound;
    }
    std::unique_ptr<SwrContext, SwrFree> swr(raw);
    sound.error = DecodeAll(format.get(), codec.get(), stream, [&](AVFrame* frame) -> std::string {
      const std::size_t at = sound.samples.size();
      sound.samples.resize(at + std::size_t(frame->nb_samples) * sound.channels);
      auto* out = reinterpret_cast<std::uint8_t*>(sound.samples.data() + at);
      const int converted = swr_convert(swr.get(), &out, frame->nb_samples,
                                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
      if (converted < 0) return "cannot convert samples";
      sound.samples.resize(at + std::size_t(converted) * sound.channels);
      return {};
    });
  }
  return sound;
}

struct Video {
  std::string error;
  int width = 0;
  int height = 0;
  int frames = 0;
  double frame_rate = 0;
  double container_seconds = 0;
  bool has_audio = false;
};

Video DecodeVideo(const fs::path& path) {
  Video video;
  Format format;
  Codec codec;
  int stream = -1;
  if ((video.error = Open(path, AVMEDIA_TYPE_VIDEO, &format, &codec, &stream)).empty()) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
      video.has_audio |= format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    video.width = codec->width;
    video.height = codec->height;
    video.frame_rate = av_q2d(format->streams[stream]->avg_frame_rate);
    video.container_seconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0.0;
    video.error = DecodeAll(format.get(), codec.get(), stream, [&](AVFrame* frame) -> std::string {
      if (frame->width != video.width || frame->height != video.height) return "frame size changes";
      ++video.frames;
      return {};
    });
  }
  return video;
}

// ---------------------------------------------------------------- catalogue

TEST(Catalogue, EveryPictureHasItsPictureVideoSoundAndSpokenLines) {
  for (int n = 1; n <= kPictureCount; ++n) {
    SCOPED_TRACE("picture " + std::to_string(n));
    const std::string name = std::to_string(n);
    EXPECT_TRUE(fs::is_regular_file(kResources / "puzzles" / (name + ".png")));
    EXPECT_TRUE(fs::is_regular_file(kResources / "videos" / (name + ".webm")));
    EXPECT_TRUE(fs::is_regular_file(kResources / "audios" / (name + ".ogg")));
    for (const auto& lang : kLanguages)
      EXPECT_TRUE(fs::is_regular_file(kResources / ("videos_voices_" + lang) / (name + ".ogg"))) << lang;
  }
}

TEST(Catalogue, EveryRowOfTheLinesTableHasAClipInBothLanguages) {
  std::vector<std::string> malformed;
  const auto rows = ReadLinesTable(&malformed);
  EXPECT_TRUE(malformed.empty()) << "rows without three tab-separated cells, first: " << malformed.front();
  // Each picture's praise, the menu's four prompts, the language button's voice and the album's.
  EXPECT_GE(rows.size(), std::size_t(kPictureCount + 6));
  std::set<std::string> stems;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stem);
    EXPECT_TRUE(stems.insert(row.stem).second) << "stem listed twice";
    EXPECT_NE(row.stem.find("{lang}"), std::string::npos) << "stem does not say where the language goes";
    for (const auto& lang : kLanguages) EXPECT_TRUE(fs::is_regular_file(StemFor(row.stem, lang))) << lang;
  }
  for (const char* menu_clip : {"menu/welcome_{lang}", "menu/puzzle_circle_{lang}", "menu/puzzle_square_{lang}",
                                "menu/gate_{lang}", "menu/language_{lang}", "menu/album_{lang}"})
    EXPECT_TRUE(stems.count(menu_clip)) << menu_clip;
}

TEST(Catalogue, EverySpokenLineWasMadeFromTheTextItsRowGivesNow) {
  // tools/make-assets writes each line's text into the manifest beside its
  // clip: a row edited without the voices made again reads otherwise there.
  std::vector<std::string> malformed;
  const auto rows = ReadLinesTable(&malformed);
  const auto manifest = nlohmann::json::parse(ReadFile(kResources / "manifest.json"), nullptr, false);
  ASSERT_TRUE(manifest.is_object() && manifest.contains("assets")) << "manifest.json does not parse";
  std::map<std::string, std::string> made_from;
  for (const auto& asset : manifest["assets"])
    if (asset.contains("text")) made_from[asset["path"].get<std::string>()] = asset["text"].get<std::string>();
  for (const auto& row : rows)
    for (const auto& lang : kLanguages) {
      const std::string path = fs::relative(StemFor(row.stem, lang), kResources).string();
      const std::string& text = lang == "es" ? row.es : row.en;
      EXPECT_EQ(made_from.count(path) ? made_from[path] : "(no text in the manifest)", text)
          << path << ": run tools/make-assets";
    }
}

// The words of a text in lower case (ASCII letters folded; any other byte of
// UTF-8 belongs to a word), so that a phrase of whole words can be found.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words(1);
  for (const unsigned char c : text) {
    if (std::isalpha(c) || c >= 0x80) {
      words.back() += char(std::tolower(c));
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

bool SaysPhrase(const std::string& text, const std::string& phrase) {
  const auto words = Words(text);
  const auto wanted = Words(phrase);
  return std::search(words.begin(), words.end(), wanted.begin(), wanted.end()) != words.end();
}

TEST(Texts, SayWhatEveryChildOfTheLanguageKnows) {
  // Words of one region only, which a child or a parent elsewhere hears oddly
  // (docs/content.md, "The voices").
  struct Regional {
    const char* lang;
    const char* phrase;
    const char* why;
  };
  const Regional regional[] = {
      {"es", "coche", "Spain's word for a car; the lines say \"auto\""},
      {"es", "carro", "a cart or a trolley in Spain; the lines say \"auto\""},
      {"es", "un mayor", "\"los mayores\" are the elderly in much of Latin America; \"un adulto\""},
      {"es", "mayores", "\"los mayores\" are the elderly in much of Latin America; \"adultos\""},
      {"es", "pegatina", "Spain's word for a sticker; the album says \"dibujos\""},
      {"es", "pegatinas", "Spain's word for stickers; the album says \"dibujos\""},
      {"en", "shall", "British; the voice is American: \"should\""},
  };
  std::vector<std::string> malformed;
  std::vector<std::pair<std::string, std::string>> texts;  // language, what it says
  for (const auto& row : ReadLinesTable(&malformed)) {
    texts.emplace_back("es", row.es);
    texts.emplace_back("en", row.en);
  }
  for (const auto& lang : kLanguages) {
    std::istringstream in(ReadFile(kResources / "text" / (lang + ".txt")));
    for (std::string line; std::getline(in, line);)
      if (const auto eq = line.find('='); eq != std::string::npos) texts.emplace_back(lang, line.substr(eq + 1));
  }
  ASSERT_GT(texts.size(), std::size_t(2 * kPictureCount));
  for (const auto& [lang, text] : texts)
    for (const Regional& r : regional)
      EXPECT_FALSE(lang == r.lang && SaysPhrase(text, r.phrase))
          << lang << ": \"" << text << "\" says \"" << r.phrase << "\": " << r.why;
}

TEST(Translations, BothFilesHoldTheSameKeysOncePerLine) {
  const auto es = TranslationKeys(ReadFile(kResources / "text" / "es.txt"));
  const auto en = TranslationKeys(ReadFile(kResources / "text" / "en.txt"));
  ASSERT_FALSE(es.empty());
  ASSERT_FALSE(en.empty());
  const std::set<std::string> es_keys(es.begin(), es.end());
  const std::set<std::string> en_keys(en.begin(), en.end());
  EXPECT_EQ(es_keys.size(), es.size()) << "a key stands twice in es.txt; only the first would ever be read";
  EXPECT_EQ(en_keys.size(), en.size()) << "a key stands twice in en.txt; only the first would ever be read";
  for (const auto& key : es_keys) EXPECT_TRUE(en_keys.count(key)) << "en.txt lacks " << key;
  for (const auto& key : en_keys) EXPECT_TRUE(es_keys.count(key)) << "es.txt lacks " << key;
  for (const char* key :
       {"title", "puzzle_circle", "puzzle_square", "language_es", "language_en", "help", "next", "back", "gate_title",
        "gate_instruction", "gate_confirm", "gate_close", "link_privacy", "link_more_games", "link_website"})
    EXPECT_TRUE(es_keys.count(key)) << "the scenes need " << key;
}

TEST(Translations, FilesAreUtf8WithLineFeedsAndEveryLineHasAValue) {
  for (const auto& lang : kLanguages) {
    SCOPED_TRACE(lang);
    const std::string text = ReadFile(kResources / "text" / (lang + ".txt"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_FALSE(text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        << "a byte-order mark would join the first key";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      const auto eq = line.find('=');
      EXPECT_TRUE(eq != std::string::npos && eq > 0 && eq + 1 < line.size()) << line;
      EXPECT_EQ(line.find('=', eq + 1), std::string::npos) << "the text after a second '=' is dropped: " << line;
    }
  }
}

TEST(Resources, StayUnderTheSizeBudget) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kResources))
    if (entry.is_regular_file()) total += entry.file_size();
  EXPECT_LT(total, kResourcesMaxBytes) << total << " bytes";
}

// ---------------------------------------------------------------- pictures

class Picture : public testing::TestWithParam<fs::path> {};

TEST_P(Picture, IsASquareOf1024Pixels) {
  SDL_Surface* surface = IMG_Load((kResources / GetParam()).c_str());
  ASSERT_NE(surface, nullptr) << IMG_GetError();
  EXPECT_EQ(surface->w, kPictureSide);
  EXPECT_EQ(surface->h, kPictureSide);
  SDL_FreeSurface(surface);
}

// Only the puzzle pictures are cut into rings and tiles; menu pictures have their own sizes.
std::vector<fs::path> PuzzlePictures() {
  std::vector<fs::path> out;
  for (const fs::path& p : FilesWithExtension(".png"))
    if (*p.begin() == "puzzles") out.push_back(p);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Content, Picture, testing::ValuesIn(PuzzlePictures()),
                         [](const auto& info) { return CaseName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Picture);

TEST(Catalogue, EveryPictureHasItsAlbumStickerAndOutlineOfOneSize) {
  for (int n = 1; n <= kPictureCount; ++n) {
    for (const char* kind : {"sticker_", "outline_"}) {
      const fs::path path = kResources / "album" / (kind + std::to_string(n) + ".png");
      SCOPED_TRACE(path.string());
      SDL_Surface* surface = IMG_Load(path.c_str());
      ASSERT_NE(surface, nullptr) << IMG_GetError();
      EXPECT_EQ(surface->w, kStickerSide);
      EXPECT_EQ(surface->h, kStickerSide);
      SDL_FreeSurface(surface);
    }
  }
}

// ---------------------------------------------------------------- videos

class RewardVideo : public testing::TestWithParam<fs::path> {};

TEST_P(RewardVideo, DecodesEveryFrameAndLastsThreeToFourSecondsWithoutSound) {
  const fs::path path = kResources / GetParam();
  EXPECT_LE(fs::file_size(path), kVideoMaxBytes);
  const Video video = DecodeVideo(path);
  ASSERT_TRUE(video.error.empty()) << video.error;
  EXPECT_FALSE(video.has_audio) << "the video's sound is a separate clip; a track here would play twice";
  EXPECT_EQ(video.width, kVideoSide);
  EXPECT_EQ(video.height, kVideoSide);
  ASSERT_GT(video.frame_rate, 0);
  const double decoded_seconds = video.frames / video.frame_rate;
  EXPECT_GE(decoded_seconds, kVideoMinSeconds) << video.frames << " frames";
  EXPECT_LE(decoded_seconds, kVideoMaxSeconds) << video.frames << " frames";
  EXPECT_GE(video.container_seconds, kVideoMinSeconds);
  EXPECT_LE(video.container_seconds, kVideoMaxSeconds);
}

// The picture as the video's encoder sees it: BT.601 studio-range luma at
// the video's size and chroma at half that, each a plain average of the
// picture's pixels.
struct Planes {
  int side = 0;
  std::vector<int> y, u, v;  // y is side x side, u and v (side/2) x (side/2)
};

Planes PictureAsVideo(const fs::path& png, int side) {
  Planes planes;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr) return planes;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return planes;
  if (rgba->w == rgba->h && rgba->w % side == 0) {
    planes.side = side;
    auto average = [&](int out_side, std::vector<int>* plane, auto weight) {
      const int block = rgba->w / out_side;
      plane->assign(std::size_t(out_side) * out_side, 0);
      for (int oy = 0; oy < out_side; ++oy)
        for (int ox = 0; ox < out_side; ++ox) {
          double sum = 0;
          for (int y = oy * block; y < (oy + 1) * block; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
            for (int x = ox * block; x < (ox + 1) * block; ++x)
              sum += weight(row[x * 4] / 255.0, row[x * 4 + 1] / 255.0, row[x * 4 + 2] / 255.0);
          }
          (*plane)[std::size_t(oy) * out_side + ox] = int(std::lround(sum / (block * block)));
        }
    };
    average(side, &planes.y,
            [](double r, double g, double b) { return 16 + 219 * (0.299 * r + 0.587 * g + 0.114 * b); });
    average(side / 2, &planes.u,
            [](double r, double g, double b) { return 128 + 224 * (-0.1687 * r - 0.3313 * g + 0.5 * b); });
    average(side / 2, &planes.v,
            [](double r, double g, double b) { return 128 + 224 * (0.5 * r - 0.4187 * g - 0.0813 * b); });
  }
  SDL_FreeSurface(rgba);
  return planes;
}

// The share of a decoded frame's pixels that differ from the picture.
double ChangedShare(const AVFrame* frame, const Planes& picture) {
  const int side = picture.side;
  std::size_t changed = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int luma = frame->data[0][std::size_t(y) * frame->linesize[0] + x];
      const std::size_t c = std::size_t(y / 2) * frame->linesize[1] + x / 2;
      const std::size_t r = std::size_t(y / 2) * (side / 2) + x / 2;
      if (std::abs(luma - picture.y[std::size_t(y) * side + x]) > kPixelTolerance ||
          std::abs(frame->data[1][c] - picture.u[r]) > kPixelTolerance ||
          std::abs(frame->data[2][c] - picture.v[r]) > kPixelTolerance)
        ++changed;
    }
  return double(changed) / (double(side) * side);
}

TEST_P(RewardVideo, BeginsAndEndsOnThePictureInItsOwnColoursAndCelebratesInBetween) {
  const fs::path video_path = kResources / GetParam();
  const fs::path picture_path = kResources / "puzzles" / GetParam().filename().replace_extension(".png");
  const Planes picture = PictureAsVideo(picture_path, kVideoSide);
  ASSERT_EQ(picture.side, kVideoSide) << "no square picture at " << picture_path;
  Format format;
  Codec codec;
  int stream = -1;
  ASSERT_EQ(Open(video_path, AVMEDIA_TYPE_VIDEO, &format, &codec, &stream), "");
  std::vector<double> changed;
  const std::string error = DecodeAll(format.get(), codec.get(), stream, [&](AVFrame* frame) -> std::string {
    if (frame->format != AV_PIX_FMT_YUV420P || frame->width != kVideoSide || frame->height != kVideoSide)
      return "not 512 x 512 yuv420p";
    changed.push_back(ChangedShare(frame, picture));
    return {};
  });
  ASSERT_EQ(error, "");
  ASSERT_FALSE(changed.empty());
  const double busiest = *std::max_element(changed.begin(), changed.end());
  EXPECT_LE(changed.front(), kRestingMaxChanged) << "the first frame is not the solved picture";
  EXPECT_LE(changed.back(), kRestingMaxChanged) << "the last frame is not the picture at rest in its own colours";
  EXPECT_GE(busiest, kCelebrationMinChanged) << "the celebration never fills the frame";
  RecordProperty("first_changed", std::to_string(changed.front()));
  RecordProperty("last_changed", std::to_string(changed.back()));
  RecordProperty("busiest_changed", std::to_string(busiest));
}

INSTANTIATE_TEST_SUITE_P(Content, RewardVideo, testing::ValuesIn(FilesWithExtension(".webm")),
                         [](const auto& info) { return CaseName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RewardVideo);

// ---------------------------------------------------------------- sounds

class Clip : public testing::TestWithParam<fs::path> {};

TEST_P(Clip, DecodesStartsAtOnceKeepsNoLongGapAndIsLevelled) {
  const ClipKind& kind = KindOf(GetParam());
  SCOPED_TRACE(kind.name);
  const Sound sound = DecodeSound(kResources / GetParam());
  ASSERT_TRUE(sound.error.empty()) << sound.error;
  ASSERT_FALSE(sound.samples.empty());
  EXPECT_EQ(sound.rate, 44100);
  EXPECT_GE(sound.Seconds(), kind.min_seconds);
  EXPECT_LE(sound.Seconds(), kind.max_seconds);

  const double onset_level = std::pow(10.0, kOnsetThresholdDb / 20.0);
  const auto first_heard =
      std::find_if(sound.samples.begin(), sound.samples.end(), [&](float s) { return std::fabs(s) > onset_level; });
  ASSERT_NE(first_heard, sound.samples.end()) << "silent clip";
  const double onset_seconds = double(first_heard - sound.samples.begin()) / sound.channels / sound.rate;
  EXPECT_LE(onset_seconds, kOnsetMaxSeconds) << "leading silence";
  EXPECT_LE(LongestInnerSilence(sound.samples, sound.channels, sound.rate), kInnerSilenceMaxSeconds)
      << "a gap inside the clip";

  double peak = 0;
  double sum_squares = 0;
  for (const float s : sound.samples) {
    peak = std::max(peak, double(std::fabs(s)));
    sum_squares += double(s) * s;
  }
  const double peak_db = ToDb(peak);
  const double rms_db = ToDb(std::sqrt(sum_squares / sound.samples.size()));
  EXPECT_LE(peak_db, kPeakMaxDb);
  EXPECT_GE(peak_db, kPeakMinDb);
  EXPECT_NEAR(rms_db, kind.rms_db, kRmsToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Content, Clip, testing::ValuesIn(FilesWithExtension(".ogg")),
                         [](const auto& info) { return CaseName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Clip);

}  // namespace
