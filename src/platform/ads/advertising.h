#pragma once
// Advertisements: full-screen interstitials and rewarded videos. The game
// only asks whether one is ready and asks it to show; a show returns at
// once and nothing reports how it went.
//
// The stand-by service (no provider set up) is never initialised and never
// has an advertisement ready. installServices sets the simulated provider.

#include <cstddef>
#include <vector>

namespace platform {

class Time;
class World;

enum class AdKind { Interstitial, Rewarded };
const char* toString(AdKind kind);

class Advertising {
 public:
  virtual ~Advertising() = default;
  virtual bool isInitialized() const { return false; }
  virtual void initialize() {}
  virtual bool isInterstitialReady() const { return false; }
  virtual void showInterstitial() {}
  virtual bool isRewardedReady() const { return false; }
  virtual void showRewarded() {}
};

// One show request as the simulated provider saw it.
struct AdShow {
  AdKind kind;
  double realTime;  // seconds since start-up
  bool displayed;   // false when none was ready: the request did nothing
};

// A provider without a network: advertisements become ready a set time
// after initialising, and again that long after each one shown, as long as
// that kind is available. Every show request is recorded.
class SimulatedAds : public Advertising {
 public:
  // Reads real time from `time`; without one, time stands at 0.
  explicit SimulatedAds(const Time* time = nullptr) : time_(time) {}

  bool interstitialAvailable = true;
  bool rewardedAvailable = true;
  // Real seconds to load an advertisement, after initialising and after each show.
  double loadDelaySeconds = 0;

  bool isInitialized() const override { return initialized_; }
  void initialize() override;
  bool isInterstitialReady() const override { return ready(AdKind::Interstitial); }
  void showInterstitial() override { show(AdKind::Interstitial); }
  bool isRewardedReady() const override { return ready(AdKind::Rewarded); }
  void showRewarded() override { show(AdKind::Rewarded); }

  const std::vector<AdShow>& shows() const { return shows_; }
  // Show requests of a kind that put an advertisement on screen.
  int displayedCount(AdKind kind) const;
  void clearShows() { shows_.clear(); }

 private:
  bool ready(AdKind kind) const;
  void show(AdKind kind);
  double now() const;
  static size_t slot(AdKind kind) { return kind == AdKind::Interstitial ? 0 : 1; }

  const Time* time_;
  bool initialized_ = false;
  double readyAt_[2] = {0, 0};
  std::vector<AdShow> shows_;
};

// The simulated provider behind the world's advertising service, or null
// when another provider is set.
SimulatedAds* simulatedAds(World& world);

}  // namespace platform
