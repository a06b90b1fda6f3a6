/*
 * Switches scenes at the end of a frame, so game code can ask for a load without its own scene
 * vanishing beneath it. LoadScene records an index in pending_, while LoadSceneAsync queues an
 * operation in async_ whose worker thread may read and parse the file. endOfFrame picks up both,
 * and loadNow bypasses them. All three paths meet in build, which returns either a complete scene
 * or an error text, so the world is asked to replace its active scene only after a successful
 * build.
 */
#include "platform/engine/scene_manager.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace platform {

AsyncOperation::~AsyncOperation() {
  // The worker writes into this object's fields through raw pointers, so it must end before they
  // go. Destroying a joinable std::thread would also terminate the program. This can block until
  // the read ends.
  if (worker_.joinable()) worker_.join();
}

float AsyncOperation::progress() const {
  if (done_) return 1.0f;
  if (ready_) return 0.9f;  // loaded; waiting for the end of the frame or for activation
  // With half of a large file parsed the reader stands at 0.1 + 0.9 * 0.5 = 0.55, which is
  // reported as 0.495.
  return 0.9f * readProgress_.load();  // never 0.9 before the file is parsed
}

// Operations that no caller still holds are destroyed here, which waits for their workers.
SceneManager::~SceneManager() { async_.clear(); }

int SceneManager::add(Entry entry) {
  // Registering a name again replaces it and keeps its build index.
  int index = indexOf(entry.name);
  if (index >= 0) {
    // The new entry arrives without a document, so the one kept for the old file is dropped with
    // it.
    entries_[static_cast<size_t>(index)] = std::move(entry);
    return index;
  }
  entries_.push_back(std::move(entry));
  return static_cast<int>(entries_.size()) - 1;
}

int SceneManager::registerScene(std::string name, std::string file) { return add(Entry{std::move(name), std::move(file), {}, {}}); }

int SceneManager::registerScene(std::string name, SceneBuilder builder) { return add(Entry{std::move(name), {}, std::move(builder), {}}); }

int SceneManager::indexOf(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string SceneManager::activeSceneName() const { return world_.active_->name(); }

std::string SceneManager::fileOf(std::string_view name) const {
  int index = indexOf(name);
  return index < 0 ? std::string() : entries_[static_cast<size_t>(index)].file;
}

void SceneManager::LoadScene(std::string_view name) {
  int index = indexOf(name);
  if (index < 0) {
    world_.log().error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // Overwrites an earlier request, so the last valid one in a frame wins. A rejected name returns
  // above and leaves that request standing.
  pending_ = index;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(entries_.size())) {
    world_.log().error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  pending_ = buildIndex;
}

namespace {
// Reading a file is quick next to parsing it: the first tenth of the work.
constexpr float kReadShare = 0.1f;
constexpr size_t kProgressStep = 64 * 1024;

// The parser's way through the text, counted into the reader's progress
// every 64 KiB.
struct ParsedCharsCounter {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at;
  const char* begin;
  size_t size;
  std::atomic<float>* progress;

  reference operator*() const { return *at; }
  ParsedCharsCounter& operator++() {
    ++at;
    // Counted from the pointers, not in a separate counter, so copies the parser makes of this
    // iterator still agree.
    const auto parsed = static_cast<size_t>(at - begin);
    // In a file of 131072 bytes the first store comes at 65536 and gives 0.55. A file shorter than
    // 64 KiB never stores here and stays at 0.1 until it is ready.
    if (parsed % kProgressStep == 0)
      progress->store(kReadShare + (1 - kReadShare) * static_cast<float>(parsed) / static_cast<float>(size));
    return *this;
  }
  bool operator==(const ParsedCharsCounter& other) const { return at == other.at; }
};

// Reads a file in chunks, then parses it, so the progress is real.
void readInBackground(std::string file, std::atomic<float>* progress, std::shared_ptr<Json>* out,
                      std::string* error, std::atomic<bool>* ready) {
  // An exception leaving a thread function would terminate the program, so failures are turned
  // into text for endOfFrame to log.
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file + ": cannot open the file");
    in.seekg(0, std::ios::end);
    auto size = static_cast<size_t>(in.tellg());
    in.seekg(0);
    std::string text(size, '\0');
    size_t done = 0;
    // An empty file skips this loop, and with it the division by size; the parser then rejects the
    // empty text.
    while (done < size) {
      size_t n = std::min(kProgressStep, size - done);
      in.read(text.data() + done, static_cast<std::streamsize>(n));
      if (!in) throw ContentError(file + ": read failed");
      done += n;
      progress->store(kReadShare * static_cast<float>(done) / static_cast<float>(size));
    }
    const char* begin = text.data();
    // The trailing arguments mean no callback, exceptions on bad input, and comments in the file
    // allowed.
    auto doc = std::make_shared<Json>(Json::parse(ParsedCharsCounter{begin, begin, size, progress},
                                                  ParsedCharsCounter{begin + size, begin, size, progress}, nullptr, true, true));
    *out = std::move(doc);
  } catch (const Json::parse_error& e) {
    *error = file + ": not valid JSON: " + e.what();
  } catch (const std::exception& e) {
    *error = e.what();
  }
  // Must come last, on failure too: seeing this flag is what lets the main thread read the
  // document and the error.
  ready->store(true);
}
}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->name_ = std::string(name);
  op->buildIndex_ = indexOf(name);
  if (op->buildIndex_ < 0) {
    world_.log().error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build settings");
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  const Entry& e = entries_[static_cast<size_t>(op->buildIndex_)];
  // Nothing to read for a builder or a kept document. The operation is ready at once but still
  // takes effect in endOfFrame, where build finds its own source.
  if (e.file.empty() || e.document) {
    op->readProgress_ = 1.0f;
    op->ready_ = true;
  } else {
    AsyncOperation* raw = op.get();
    // The thread gets its own copy of the file name, as entries_ may move. It gets no shared_ptr,
    // because a worker dropping the last one would have to join itself.
    raw->worker_ = std::thread(readInBackground, e.file, &raw->readProgress_, &raw->document_, &raw->error_, &raw->ready_);
  }
  async_.push_back(op);
  return op;
}

// Sources are tried in order: the builder, the document handed in, the one kept from an earlier
// load, then a blocking read of the file.
std::unique_ptr<Scene> SceneManager::build(int index, std::shared_ptr<const Json> parsed, std::string& error) {
  Entry& e = entries_[static_cast<size_t>(index)];
  auto scene = std::make_unique<Scene>(&world_, e.name, index);
  try {
    if (e.builder) {
      e.builder(*scene);
    } else {
      if (!parsed) parsed = e.document;
      if (!parsed) parsed = std::make_shared<const Json>(readJsonFile(e.file));
      buildScene(*parsed, *scene, world_, e.file);
      // Reached only if buildScene did not throw, so a document that fails to build is not kept.
      e.document = std::move(parsed);
    }
  } catch (const std::exception& ex) {
    error = ex.what();
    return nullptr;
  }
  return scene;
}

bool SceneManager::loadNow(std::string_view name) {
  int index = indexOf(name);
  if (index < 0) {
    world_.log().error("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  std::string error;
  auto scene = build(index, nullptr, error);
  if (!scene) {
    world_.log().error("Scene '" + std::string(name) + "' failed to load: " + error);
    return false;
  }
  world_.replaceActiveScene(std::move(scene));
  return true;
}

void SceneManager::waitForBackgroundReads(double seconds) {
  // One deadline covers all operations together, so several slow reads don't add up their waits.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (auto& op : async_)
    while (!op->ready_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void SceneManager::endOfFrame() {
  // A finished background load wins over a plain load asked for in the same frame.
  for (auto& op : async_) {
    // Operations still reading stay queued for a later frame.
    if (op->done_ || !op->ready_) continue;
    if (op->worker_.joinable()) op->worker_.join();
    // Checked before allowSceneActivation, so a failed read finishes the operation even while
    // activation is held back.
    if (!op->error_.empty()) {
      world_.log().error("Scene '" + op->name_ + "' failed to load: " + op->error_);
      op->failed_ = op->done_ = true;
      continue;
    }
    if (!op->allowSceneActivation) continue;
    std::string error;
    auto scene = build(op->buildIndex_, std::move(op->document_), error);
    op->document_.reset();
    op->done_ = true;
    if (!scene) {
      world_.log().error("Scene '" + op->name_ + "' failed to load: " + error);
      op->failed_ = true;
      continue;
    }
    // Cleared only once the build has succeeded, so a failed background load doesn't cancel a
    // plain request. Clearing before the switch keeps a request made during it.
    pending_ = -1;
    world_.replaceActiveScene(std::move(scene));
    // Other ready operations stay in async_ for the next frame.
    break;  // one switch per frame
  }
  std::erase_if(async_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });

  if (pending_ >= 0) {
    int index = pending_;
    // Cleared before building, so a broken scene isn't tried again every frame.
    pending_ = -1;
    std::string error;
    auto scene = build(index, nullptr, error);
    if (!scene) {
      world_.log().error("Scene '" + entries_[static_cast<size_t>(index)].name + "' failed to load: " + error);
      return;
    }
    world_.replaceActiveScene(std::move(scene));
  }
}

}  // namespace platform
