#pragma once
// The running application: quitting, opening web pages, and what it runs on.

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IPhone, WebGL };
const char* toString(RuntimePlatform platform);

class Application {
 public:
  // Asks the application to end; the main loop stops after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Opens a web address in the browser. Headless it is only recorded. An
  // empty address, or one with spaces or control characters, is refused.
  void OpenURL(const std::string& address);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // Where the desktop app hands addresses to the system browser. It must
  // start the browser directly with the address as one argument, never
  // through a shell.
  void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

  RuntimePlatform platform() const { return platform_; }
  void setPlatform(RuntimePlatform p) { platform_ = p; }
  bool isMobilePlatform() const { return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhone; }
  // Running inside the authoring tool (mouse in place of touch).
  bool isEditor() const { return editor_; }
  void setEditor(bool editor) { editor_ = editor; }

 private:
  bool quitRequested_ = false;
  std::vector<std::string> opened_;
  std::function<void(const std::string&)> opener_;
  RuntimePlatform platform_ = RuntimePlatform::Linux;
  bool editor_ = false;
};

}  // namespace platform
