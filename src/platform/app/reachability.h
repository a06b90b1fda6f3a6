#pragma once
// Whether the device can reach the internet, as the operating system
// reports it. The game judges connectivity by this alone.

namespace platform {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Reachability {
 public:
  NetworkReachability status() const { return status_; }
  void setStatus(NetworkReachability s) { status_ = s; }
  bool isReachable() const { return status_ != NetworkReachability::NotReachable; }
  void setReachable(bool reachable) {
    status_ = reachable ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }

 private:
  NetworkReachability status_ = NetworkReachability::ViaLocalAreaNetwork;
};

}  // namespace platform
