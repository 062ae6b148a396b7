#pragma once
// Gets the picture after the one being played ready before its set-up, so
// that the set-up only swaps it in: the frames before it prepare it one step
// a frame (its decoding asked for off the frame, then taken; then its video,
// its sound and its spoken line, each in a frame of its own), and while the
// screen is closed the first picture of its next opening is decoded.
//
// It also hands the set-up its picture, prepared or loaded there and then,
// and takes a picture's media out of the resource cache once it is done
// with: never those of the picture being played, and whoever still holds
// one keeps it until done.
#include <cstdint>
#include <optional>

#include "game/puzzles/PictureMedia.h"

namespace picturn {

class PictureCycle;
class World;

class PicturePreparer {
 public:
  // Both outlive the preparer: the cycle tells which picture comes next;
  // `playing` is the picture being played.
  PicturePreparer(PictureCycle& cycle, const PictureMedia& playing) : cycle_(cycle), playing_(playing) {}

  // The picture that will be served next, already loaded when it is ready.
  const PictureMedia* prepared() const { return next_ ? &*next_ : nullptr; }

  // One step of preparing the cycle's next picture. Hands that picture back
  // once only the puzzle's board is left to prepare from it (the caller then
  // marks it prepared); null otherwise.
  PictureMedia* Step(World& world);
  // While the screen is closed, and at its creation: a fresh cycle for the
  // next opening. With `ahead`, the cycle is shuffled and its first picture
  // decoded off the frame, so that the opening only swaps it in.
  void PrepareOpening(World& world, bool ahead);
  // At an opening: a cycle prepared while closed is played; without one, a
  // fresh cycle starts.
  void Open(World& world);

  // Picture n for the set-up, with its spoken line in the stored language:
  // the prepared one when it is n, else loaded at once.
  PictureMedia Take(World& world, int32_t n);
  void Unload(World& world, const PictureMedia& media) const;
  // Drops the picture prepared ahead, with whatever of it is loaded.
  void Drop(World& world);

 private:
  // The pictures of the cycles to come, by the "picture_source" preference:
  // "game" (or none stored), "family", or "both".
  void ChoosePictures(World& world);
  // Starts preparing picture n in place of any other: its decoding is asked for.
  void Begin(World& world, int32_t n);

  PictureCycle& cycle_;
  const PictureMedia& playing_;
  std::optional<PictureMedia> next_;  // the picture after this one, loaded ahead of its set-up
  bool openingPrepared_ = false;      // the cycle and next_ are the next opening's
  bool warnedNoFamily_ = false;       // "family" chosen with none kept has been told once
};

}  // namespace picturn
