/*
 * Lays out the canvases, then plays the frame's SDL events in order through one pointer state:
 * which device holds it, where it went down and which handler it pressed. The grab is offered an
 * event first; what it leaves becomes a press, a move or a release. A press looks for its target
 * from the last drawn backwards, climbs to a handler and keeps that by Ref until the release.
 * Typed text takes another path, to the selected element.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace picturn {

namespace {

// A graphic that may be hit, with the root canvas whose viewport limits where; the canvas is null
// when none lies above it.
struct Candidate {
  Graphic* graphic;
  const Canvas* canvas;
};

// Appends the raycast targets depth first, parents before children, so that reading the list
// backwards meets the topmost first.
void Collect(GameObject& g, const Canvas* canvas, std::vector<Candidate>& out) {
  if (!g.activeSelf()) return;
  // This pass ends before the object's own targets are added, so a group or canvas counts for its
  // object wherever it stands among the components. A group that lets rays through drops the whole
  // branch, and no group further down brings it back.
  for (size_t i = 0; i < g.componentCount(); ++i) {
    Component* c = g.component(i);
    if (!c->isActiveAndEnabled()) continue;
    if (auto* group = dynamic_cast<CanvasGroup*>(c); group && !group->blocksRaycasts) return;
    if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->isRootCanvas()) canvas = cv;
  }
  for (size_t i = 0; i < g.componentCount(); ++i)
    if (auto* gr = dynamic_cast<Graphic*>(g.component(i)); gr && gr->raycastTarget && gr->isActiveAndEnabled())
      out.push_back({gr, canvas});
  for (size_t i = 0; i < g.childCount(); ++i) Collect(*g.child(i), canvas, out);
}

}  // namespace

glm::vec2 EventSystem::FromWindow(int x, int y) const {
  // Mouse positions come in window units; on HiDPI screens a unit is several pixels.
  const Screen& s = world_.Get<Screen>();
  // An output 2400 pixels wide in a window of 1200 units gives 2, so x 100 becomes 200. With no
  // window size the factor stays 1, which also avoids dividing by zero.
  const float kx = s.windowWidth > 0 ? float(s.width) / float(s.windowWidth) : 1.0f;
  const float ky = s.windowHeight > 0 ? float(s.height) / float(s.windowHeight) : 1.0f;
  return {float(x) * kx, float(y) * ky};
}

void EventSystem::Process() {
  const Screen& screen = world_.Get<Screen>();
  const glm::vec2 size(float(screen.width), float(screen.height));
  // Must come before the events: the hit tests read the viewports and rectangles that this layout
  // sets.
  LayoutCanvases(world_, size);
  // Copied: a handler may inject or push input while we deliver.
  const std::vector<SDL_Event> events = world_.Get<Input>().events();
  for (const SDL_Event& e : events) {
    // Asked anew for each event, since a handler may bring up or end the grab halfway through the
    // list.
    if (grab_ && grab_->TakesPointer()) {
      Grabbed(e, size);
      continue;
    }
    if (GrabbedPress(e, size)) continue;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID. It is skipped
        // here and below, because the finger events already carry that touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || down_) break;
        down_ = true;
        fromFinger_ = false;
        nearEdge_ = false;
        Press(FromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !down_ || fromFinger_) break;
        Release(FromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        // Without a press a mouse move still passes, so that the pointer position follows a
        // hovering mouse; while a finger holds the pointer it must not.
        if (e.motion.which == SDL_TOUCH_MOUSEID || (down_ && fromFinger_)) break;
        Move(FromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN: {
        // Finger positions are fractions of the window, so the output size alone makes them
        // pixels: 0.25 of 2000 is 500.
        const glm::vec2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
        if (down_) {
          if (!YieldsTo(at)) break;
          // The resting finger lets go of what it held, without a click; its
          // later moves and lift belong to no pointer.
          CancelPress();
        }
        down_ = true;
        fromFinger_ = true;
        // Moves and lifts must match both ids. Overwriting them here is what cuts off a finger
        // that has just given way.
        touch_ = e.tfinger.touchId;
        finger_ = e.tfinger.fingerId;
        nearEdge_ = NearEdge(at);
        Press(at);
        break;
      }
      case SDL_FINGERUP:
        if (!down_ || !fromFinger_ || e.tfinger.touchId != touch_ || e.tfinger.fingerId != finger_) break;
        Release({e.tfinger.x * size.x, e.tfinger.y * size.y});
        break;
      case SDL_FINGERMOTION:
        if (!down_ || !fromFinger_ || e.tfinger.touchId != touch_ || e.tfinger.fingerId != finger_) break;
        Move({e.tfinger.x * size.x, e.tfinger.y * size.y});
        break;
      case SDL_TEXTINPUT:
        if (auto* h = dynamic_cast<TextInputHandler*>(selected_.get())) h->OnTextInput(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          // A held key repeats; only its first event counts, so that one long press does not go
          // back through several screens.
          if (e.key.repeat == 0) PressBackKey();
          break;
        }
        if (auto* h = dynamic_cast<TextInputHandler*>(selected_.get())) h->OnKeyDown(e.key.keysym.sym);
        break;
      default: break;
    }
  }
}

// The state is cleared before the handler is called, so a handler that asks finds the pointer
// already up. The local Ref keeps track of the element once pressed_ is empty.
void EventSystem::CancelPress() {
  if (!down_) return;
  down_ = false;
  const PointerEventData data{position_, pressPosition_, fromFinger_ ? int64_t(finger_) : -1};
  const Ref<Component> pressed = pressed_;
  pressed_.reset();
  if (auto* h = dynamic_cast<PointerHandler*>(pressed.get())) h->OnPointerUp(data);
}

// Runs for every event while the grab takes everything. The first steps let go of what the game
// held; for the later events of the same grab they find nothing left to do.
void EventSystem::Grabbed(const SDL_Event& e, glm::vec2 size) {
  CancelPress();
  grabbedPress_ = false;
  if (selected_) SetSelected(nullptr);
  using Phase = PointerGrab::Phase;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      grab_->OnGrabbedPointer(e.type == SDL_MOUSEBUTTONDOWN ? Phase::Down : Phase::Up,
                              FromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) grab_->OnGrabbedPointer(Phase::Move, FromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      grab_->OnGrabbedPointer(e.type == SDL_FINGERDOWN ? Phase::Down
                              : e.type == SDL_FINGERUP ? Phase::Up
                                                       : Phase::Move,
                              {e.tfinger.x * size.x, e.tfinger.y * size.y});
      break;
    case SDL_KEYDOWN:
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.key.repeat == 0)
        grab_->OnGrabbedBack();
      break;
    default: break;  // other keys and text: nothing under the ad may take them
  }
}

// Follows a press taken at its point by a grab that does not take every touch. True means the
// event is used up; false passes it on to the game's pointer. A new press is offered only while
// neither side holds one, so a press stays with whoever got it until the release.
bool EventSystem::GrabbedPress(const SDL_Event& e, glm::vec2 size) {
  // Without a grab the press it held is forgotten; its lift then goes on to Process, which ignores
  // it as long as down_ is false.
  if (!grab_) return grabbedPress_ = false;
  using Phase = PointerGrab::Phase;
  // Tells which kind of device owns the taken press; it means something only while grabbedPress_
  // is set.
  const bool mouse = !grabbedFinger_;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || down_ || grabbedPress_)
        return false;
      const glm::vec2 at = FromWindow(e.button.x, e.button.y);
      if (!grab_->TakesPressAt(at)) return false;
      grabbedPress_ = true;
      grabbedFinger_ = false;
      grab_->OnGrabbedPointer(Phase::Down, at);
      return true;
    }
    case SDL_MOUSEBUTTONUP:
      if (!grabbedPress_ || !mouse || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
        return false;
      grabbedPress_ = false;
      grab_->OnGrabbedPointer(Phase::Up, FromWindow(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (!grabbedPress_ || !mouse || e.motion.which == SDL_TOUCH_MOUSEID) return false;
      grab_->OnGrabbedPointer(Phase::Move, FromWindow(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN: {
      if (down_ || grabbedPress_) return false;
      const glm::vec2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
      if (!grab_->TakesPressAt(at)) return false;
      grabbedPress_ = true;
      grabbedFinger_ = true;
      grabbedTouch_ = e.tfinger.touchId;
      grabbedFingerId_ = e.tfinger.fingerId;
      grab_->OnGrabbedPointer(Phase::Down, at);
      return true;
    }
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      if (!grabbedPress_ || mouse || e.tfinger.touchId != grabbedTouch_ || e.tfinger.fingerId != grabbedFingerId_)
        return false;
      if (e.type == SDL_FINGERUP) grabbedPress_ = false;
      grab_->OnGrabbedPointer(e.type == SDL_FINGERUP ? Phase::Up : Phase::Move,
                              {e.tfinger.x * size.x, e.tfinger.y * size.y});
      return true;
    default: return false;
  }
}

// Gathers the targets anew on each call, so it sees the scene as it stands, even in the middle of
// a release. Later roots win over earlier ones. A graphic under no root canvas is tested without a
// viewport limit.
Graphic* EventSystem::Raycast(glm::vec2 screen) const {
  std::vector<Candidate> candidates;
  for (size_t i = 0; i < world_.rootCount(); ++i) Collect(*world_.root(i), nullptr, candidates);
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    if (it->canvas && !it->canvas->viewport().Contains(screen)) continue;  // in the letterbox bars
    const RectTransform* rt = it->graphic->rectTransform();
    if (rt && rt->ContainsScreenPoint(screen)) return it->graphic;
  }
  return nullptr;
}

// Starts at the hit graphic's own object, so a label inside a button presses the button unless
// something nearer handles pointers. On one object the first active handler wins; a null hit gives
// null.
Component* EventSystem::HandlerAbove(Graphic* hit) const {
  for (GameObject* g = hit ? &hit->gameObject() : nullptr; g; g = g->parent())
    for (size_t i = 0; i < g->componentCount(); ++i)
      if (Component* c = g->component(i); c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c)) return c;
  return nullptr;
}

namespace {

// Goes through the tree in the same order as Collect, so the last button found is the topmost.
void CollectBackButtons(GameObject& g, std::vector<Button*>& out) {
  if (!g.activeSelf()) return;
  for (size_t i = 0; i < g.componentCount(); ++i)
    if (auto* b = dynamic_cast<Button*>(g.component(i)); b && b->backKey && b->isActiveAndEnabled()) out.push_back(b);
  for (size_t i = 0; i < g.childCount(); ++i) CollectBackButtons(*g.child(i), out);
}

}  // namespace

// A button that is not interactable is passed over for the next one below. The list holds plain
// pointers and a click may change the scene, so the search ends with the click and reads nothing
// more from it.
void EventSystem::PressBackKey() {
  SetSelected(nullptr);  // the key ends typing first, as a tap elsewhere does
  std::vector<Button*> buttons;
  for (size_t i = 0; i < world_.rootCount(); ++i) CollectBackButtons(*world_.root(i), buttons);
  // The topmost shown back button, the one drawn last, is the screen the child sees.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    if ((*it)->IsInteractable()) return (*it)->Click();
}

// selected_ changes before either callback, so a handler that asks sees the new element; the old
// one is told first. Selecting the same element again tells nobody.
void EventSystem::SetSelected(Component* element) {
  if (selected_.get() == element) return;
  Component* old = selected_.get();
  selected_ = Ref<Component>(element);
  if (auto* h = dynamic_cast<TextInputHandler*>(old)) h->OnDeselect();
  if (auto* h = dynamic_cast<TextInputHandler*>(element)) h->OnSelect();
}

void EventSystem::Press(glm::vec2 at) {
  ++presses_;
  position_ = pressPosition_ = at;
  moved_ = false;
  Graphic* hit = Raycast(at);
  Component* handler = HandlerAbove(hit);
  // The corners are taken before the handler hears of the press, since it may start to animate the
  // element. They belong to the graphic that was hit, which may be smaller or larger than the
  // handler's own.
  hasPressedRect_ = false;
  if (const RectTransform* rt = hit ? hit->rectTransform() : nullptr) {
    const Screen& screen = world_.Get<Screen>();
    const glm::vec2 size(float(screen.width), float(screen.height));
    const std::array<glm::vec3, 4> corners = rt->GetWorldCorners();
    for (size_t i = 0; i < corners.size(); ++i) pressedRect_[i] = WorldToScreen(corners[i], size);
    hasPressedRect_ = true;
  }
  // A press anywhere but on the selected element ends its editing.
  if (selected_ && selected_.get() != handler) SetSelected(nullptr);
  // Stored even when null: a press on nothing still holds the pointer until it lifts or gives way.
  pressed_ = Ref<Component>(handler);
  if (auto* h = dynamic_cast<PointerHandler*>(handler)) h->OnPointerDown({at, at, fromFinger_ ? int64_t(finger_) : -1});
}

// Clears the press before any callback, as CancelPress does, then tells the handler of the release
// and, if it still qualifies, of the click.
void EventSystem::Release(glm::vec2 at) {
  position_ = at;
  down_ = false;
  const PointerEventData data{at, pressPosition_, fromFinger_ ? int64_t(finger_) : -1};
  const Ref<Component> pressed = pressed_;
  pressed_.reset();
  if (auto* h = dynamic_cast<PointerHandler*>(pressed.get())) {
    h->OnPointerUp(data);
    // The release may have changed the scene: look again, and check the handler still stands.
    Component* still = pressed.get();
    // The click needs a handler that outlived OnPointerUp and is still active, plus a release over
    // it or within the old rectangle. Sliding from one child of a button to another therefore
    // still clicks.
    if (still && still->isActiveAndEnabled() && (HandlerAbove(Raycast(at)) == still || InPressedRect(at)))
      h->OnPointerClick(data);
  }
}

// With corners (0,0), (10,0), (10,10), (0,10), the point (5,5) gives +50 for each edge and is
// inside; (15,5) gives +50 for the first and -50 for the second, so it is outside. A point on an
// edge gives 0 there, which counts for neither side.
bool EventSystem::InPressedRect(glm::vec2 at) const {
  if (!hasPressedRect_) return false;
  // Inside a convex quad: on the same side of all four edges, whichever way round they go.
  bool anyNegative = false, anyPositive = false;
  for (size_t i = 0; i < pressedRect_.size(); ++i) {
    const glm::vec2 a = pressedRect_[i], b = pressedRect_[(i + 1) % pressedRect_.size()];
    const float cross = (b.x - a.x) * (at.y - a.y) - (b.y - a.y) * (at.x - a.x);
    anyNegative |= cross < 0;
    anyPositive |= cross > 0;
  }
  return !(anyNegative && anyPositive);
}

bool EventSystem::YieldsTo(glm::vec2 at) const {
  // A hand resting on the tablet, on no control, must not block the child's
  // taps, nor a thumb holding a phone at its edge, even where the board
  // reaches under it. A finger that dragged, or that presses a control away
  // from the edges, keeps the pointer.
  if (moved_) return false;
  // Being near the edge helps only a finger: a mouse holding a control keeps the pointer.
  if (pressed_ && !(fromFinger_ && nearEdge_)) return false;
  // A new finger that lands on no control leaves the resting press as it was.
  return HandlerAbove(Raycast(at)) != nullptr;
}

bool EventSystem::NearEdge(glm::vec2 at) const {
  const Screen& s = world_.Get<Screen>();
  // Scales the assumed density to output pixels: 1200 pixels over 400 units gives 3, so 480 pixels
  // to the inch and a reach of about 189.
  const float windowToPixels = s.windowWidth > 0 ? float(s.width) / float(s.windowWidth) : 1.0f;
  const float perInch = s.pixelsPerInch > 0 ? s.pixelsPerInch : kAssumedUnitsPerInch * windowToPixels;
  const float reach = kEdgeInches * perInch;
  const float fromEdge = std::min({at.x, at.y, float(s.width) - at.x, float(s.height) - at.y});
  return fromEdge <= reach;
}

void EventSystem::Move(glm::vec2 at) {
  position_ = at;
  if (!down_) return;
  // Measured from where the press began, and never taken back before the next press: a finger that
  // returns to its start still counts as having dragged.
  if (glm::distance(at, pressPosition_) > kRestingSlop) moved_ = true;
  // A handler disabled during the press gets no drags, but it stays in pressed_ and still gets its
  // release.
  if (auto* h = dynamic_cast<PointerHandler*>(pressed_.get()); h && pressed_->isActiveAndEnabled())
    h->OnDrag({at, pressPosition_, fromFinger_ ? int64_t(finger_) : -1});
}

}  // namespace picturn
