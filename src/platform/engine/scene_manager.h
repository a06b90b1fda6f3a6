#pragma once
// Scenes registered by name and build index. LoadScene replaces the active
// scene at the end of the frame. LoadSceneAsync reads and parses a scene
// file off the main thread and reports real progress: 0 to 0.9 while it is
// read and parsed, 0.9 while activation is held back, 1 once the scene has
// replaced the active one. Objects marked to survive scene loads stay. A scene
// file is read and parsed once per run: loading the scene again builds it from
// the document kept then.

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class Scene;
class World;

// Builds a scene in code (tests, generated scenes). Throwing
// std::runtime_error from it fails the load and keeps the current scene.
using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
 public:
  ~AsyncOperation();
  float progress() const;
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  // While false the loaded scene waits at progress 0.9.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  std::atomic<float> readProgress_{0};  // the reader's share of its work done, 0..1
  std::atomic<bool> ready_{false};
  bool done_ = false;
  bool failed_ = false;
  std::shared_ptr<nlohmann::json> document_;
  std::string error_;
  std::thread worker_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}
  ~SceneManager();

  // Registers a scene file (JSON) or a builder; the build index is the order of registration.
  int registerScene(std::string name, std::string file);
  int registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const { return indexOf(name) >= 0; }
  int indexOf(std::string_view name) const;
  size_t sceneCount() const { return entries_.size(); }
  const std::string& nameAt(int buildIndex) const { return entries_.at(static_cast<size_t>(buildIndex)).name; }

  std::string activeSceneName() const;
  // The content file a scene is read from; empty for one built in code or unknown.
  std::string fileOf(std::string_view name) const;
  // Replaces the active scene at the end of this frame. An unknown name or
  // a broken file is logged and the current scene stays.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  // Builds and starts a scene now, outside the frame (start-up, tests).
  bool loadNow(std::string_view name);

  // Waits (real time, at most `seconds`) until every background read has
  // finished. A headless run on a hand-stepped clock plays frames far
  // faster than a disk reads; waiting keeps such runs repeatable.
  void waitForBackgroundReads(double seconds = 10);

 private:
  friend class World;
  struct Entry {
    std::string name;
    std::string file;
    SceneBuilder builder;
    std::shared_ptr<const nlohmann::json> document;  // the file once read and built without fault
  };
  int add(Entry entry);
  // `parsed`: the file as a background read left it, if it did.
  std::unique_ptr<Scene> build(int index, std::shared_ptr<const nlohmann::json> parsed, std::string& error);
  void endOfFrame();

  World& world_;
  std::vector<Entry> entries_;
  int pending_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace platform
