/*
 * Turns a family, a style and a pixel size into an open SDL_ttf font in two cached steps: FindFace
 * picks the file and notes which styles the rasteriser must add, then Get opens it at the size
 * asked for. MatchFamily does the search, through fontconfig or, in the browser, in a fixed table.
 * A search that finds nothing is remembered too, so it is not repeated.
 */
#include "engine/ui/Fonts.h"

#include <strings.h>

#include <future>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <sys/stat.h>
#else
#include <fontconfig/fontconfig.h>

#include "engine/media/WorkerThreads.h"
#endif

namespace picturn {

// When the rasteriser cannot start, the object still works: Get then answers null for every
// request.
Fonts::Fonts(World& world) : world_(world) {
  ready_ = TTF_Init() == 0;
  if (!ready_) world_.log().Errorf("text: the font rasteriser cannot start: {}", TTF_GetError());
}

Fonts::~Fonts() {
  // The fonts must close before TTF_Quit; left to the member's own destructor, they would close
  // after it.
  open_.clear();
  if (ready_) TTF_Quit();
}

namespace {

// Filled by MatchFamily only when it returns true.
struct Match {
  std::string file;
  bool boldFace = false;    // the file itself is a bold face
  bool italicFace = false;  // the file itself is an italic face
};

#ifdef __EMSCRIPTEN__
// The page has no fontconfig: the game's fonts travel with it, in /fonts.
struct BundledFace {
  const char* family;
  bool bold;
  bool italic;
  const char* file;
};
constexpr BundledFace kBundled[] = {
    {"Comic Neue", false, false, "/fonts/ComicNeue-Regular.otf"},
    {"Comic Neue", true, false, "/fonts/ComicNeue-Bold.otf"},
    {"Comic Neue", false, true, "/fonts/ComicNeue-Italic.otf"},
    {"Comic Neue", true, true, "/fonts/ComicNeue-BoldItalic.otf"},
    {"DejaVu Sans", false, false, "/fonts/DejaVuSans.ttf"},
    {"DejaVu Sans", true, false, "/fonts/DejaVuSans-Bold.ttf"},
};

// The nearest bundled face of the family: the exact style, else the regular
// face (styled by the rasteriser).
bool MatchFamily(const std::string& family, bool bold, bool italic, Match& out) {
  const BundledFace* best = nullptr;
  for (const BundledFace& f : kBundled) {
    if (strcasecmp(f.family, family.c_str()) != 0) continue;
    struct stat info {};
    // A face whose file is absent is passed over, so the regular face can stand in for it.
    if (stat(f.file, &info) != 0) continue;
    if (f.bold == bold && f.italic == italic) {
      best = &f;
      break;
    }
    // DejaVu Sans in bold italic has no exact entry, so its regular face is taken and both styles
    // are left to the rasteriser.
    if (!f.bold && !f.italic && !best) best = &f;
  }
  if (!best) return false;
  out.file = best->file;
  out.boldFace = best->bold;
  out.italicFace = best->italic;
  return true;
}
#else
// The reading of the font configuration started ahead, waited for at the
// first lookup or, at the latest, when the program ends.
struct ReadingAhead {
  std::mutex mutex;
  std::future<void> done;
  WorkerThreads thread{1};  // last: it ends before the rest goes
  void Wait() {
    // get() empties the future, so later lookups find it invalid and go straight on; a lookup that
    // comes during the wait queues at the mutex.
    std::lock_guard<std::mutex> lock(mutex);
    if (done.valid()) done.get();
  }
};
// Built at first use and shared by the whole program, since the font configuration is too.
ReadingAhead& Ahead() {
  static ReadingAhead ahead;
  return ahead;
}

// fontconfig always answers with some font: the answer is the family asked
// for only if the match says so.
bool MatchFamily(const std::string& family, bool bold, bool italic, Match& out) {
  Ahead().Wait();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must run before FcFontMatch, which expects a pattern completed by the
  // configuration's rules and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool same = false;
  FcChar8* name = nullptr;
  // A font can carry several family names, for example in different languages, so each is
  // compared.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) same = true;
  FcChar8* file = nullptr;
  if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to the match, so it is copied before the match is destroyed.
    out.file = reinterpret_cast<const char*>(file);
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Demibold and heavier count as bold, and oblique as italic, so the rasteriser does not
    // thicken or slant them a second time.
    out.boldFace = weight >= FC_WEIGHT_DEMIBOLD;
    out.italicFace = slant != FC_SLANT_ROMAN;
  } else {
    same = false;
  }
  FcPatternDestroy(match);
  return same;
}
#endif

}  // namespace

// The lock keeps a lookup from reading the future while it is being set. A call during a pending
// reading starts no other; in the browser this does nothing.
void Fonts::ReadSystemFontsAhead() {
#ifndef __EMSCRIPTEN__
  ReadingAhead& ahead = Ahead();
  std::lock_guard<std::mutex> lock(ahead.mutex);
  // No thread to be had: the first lookup reads it.
  if (!ahead.done.valid()) ahead.done = ahead.thread.Run([] { FcInit(); });
#endif
}

const Fonts::Face* Fonts::FindFace(const std::string& family, bool bold, bool italic) {
  const auto key = std::make_tuple(family, bold, italic);
  // An entry with an empty file is a search that failed before.
  if (const auto it = faces_.find(key); it != faces_.end()) return it->second.file.empty() ? nullptr : &it->second;
  Match m;
  bool found = MatchFamily(family, bold, italic, m);
  if (!found && family != kFallbackFamily) {
    // insert tells whether the name is new, so a family asked for in several styles is reported
    // once.
    if (reported_.insert(family).second)
      world_.log().Errorf("text: the font family {} is not installed; {} is used", family, kFallbackFamily);
    found = MatchFamily(kFallbackFamily, bold, italic, m);
  }
  Face face;
  if (found) {
    face.file = m.file;
    // Only what the file lacks is added: bold italic served by a bold file gets just the italic.
    if (bold && !m.boldFace) face.syntheticStyle |= TTF_STYLE_BOLD;
    if (italic && !m.italicFace) face.syntheticStyle |= TTF_STYLE_ITALIC;
  } else if (reported_.insert(std::string(kFallbackFamily)).second) {
    world_.log().Errorf("text: neither {} nor {} is installed; labels stay empty", family, kFallbackFamily);
  }
  // Map entries do not move when others are added, so the returned pointer stays good.
  Face& stored = faces_[key] = face;
  return stored.file.empty() ? nullptr : &stored;
}

TTF_Font* Fonts::Get(const std::string& family, bool bold, bool italic, int pixelSize) {
  if (!ready_ || pixelSize <= 0) return nullptr;
  const Face* face = FindFace(family.empty() ? kDefaultFamily : family, bold, italic);
  if (!face) return nullptr;
  // The key holds the file, not the family: two missing families that fall back to one file share
  // an open font. The style belongs in it because it is set on the font itself.
  const auto key = std::make_tuple(face->file, face->syntheticStyle, pixelSize);
  if (const auto it = open_.find(key); it != open_.end()) return it->second.get();
  TTF_Font* font = TTF_OpenFont(face->file.c_str(), pixelSize);
  if (!font) {
    world_.log().Errorf("text: the font file {} cannot be opened: {}", face->file, TTF_GetError());
    return nullptr;
  }
  TTF_SetFontStyle(font, face->syntheticStyle);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // open_ owns the font from here on; callers get a plain pointer and must not close it.
  open_.emplace(key, std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>(font, TTF_CloseFont));
  return font;
}

}  // namespace picturn
