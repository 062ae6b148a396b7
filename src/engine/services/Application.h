#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace picturn {

class Log;

// What the game asks of the device: opening a link and naming the platform.
class Application {
 public:
  explicit Application(Log& log);

  // Hands the URL unchanged to the system's handler, if it may open it (see
  // Refusal); a failure goes to the error log only. With a hook set, the hook
  // gets the URL instead, so that headless runs and tests never open a browser.
  void OpenURL(std::string_view url);
  void SetOpenUrlHook(std::function<void(std::string_view)> hook);
  // The error line for a link the system's handler is never given, or empty
  // when it may open it: only web pages (http, https) and the app stores'
  // listings (market, itms-apps), written "scheme://...", and without control
  // characters. A scene's link could otherwise start any program of the device.
  static std::string Refusal(std::string_view url);

  // A short buzz of the device in the player's hand: milliseconds on, off,
  // on, ... Where the device cannot buzz (a desktop, a browser that will
  // not) nothing happens. With a hook set, the hook gets the pattern instead.
  void Vibrate(const std::vector<int>& pattern);
  void SetVibrateHook(std::function<void(const std::vector<int>&)> hook);

  // "Linux", "Windows", "Mac OS X", "Android", "iOS", ...: the system's own
  // name, or the one set with SetPlatform.
  std::string Platform() const;
  // Plays another platform (a test running as "iOS"); empty gives the system's back.
  void SetPlatform(std::string name);

  // Whether the game may end itself: not in a browser, which has nothing to
  // return to, nor on iOS, whose apps are left by the home screen only.
  bool CanQuit() const;
  // Ends the game as the window's close button does: the frame loop stops at
  // the next frame and the World shuts down in order. Nothing where CanQuit is false.
  void Quit();

  // Whether the device had no room to keep the game for playing without a
  // network (a web page's storage ran out): the grown-ups' corner says so,
  // and the game goes on as it was, from the network.
  bool storageFull() const { return storageFull_; }
  void SetStorageFull(bool full) { storageFull_ = full; }

 private:
  bool storageFull_ = false;
  Log& log_;
  std::function<void(std::string_view)> openUrlHook_;
  std::function<void(const std::vector<int>&)> vibrateHook_;
  std::string platform_;
};

}  // namespace picturn
