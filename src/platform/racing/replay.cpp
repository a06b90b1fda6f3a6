/*
 * Turns a Replay into bytes and back. encodeReplay writes the body, then puts a header with its
 * length and hash in front; decodeReplay checks that header before readBody parses anything.
 * writeBody and readBody are mirror images: they must handle the same fields in the same order,
 * and both rebuild inputs and track points from the record before, starting at the same defaults.
 * Parsing errors travel as exceptions inside the file and leave decodeReplay as a false result
 * with a reason. The small functions after fnv1a round live inputs and keep them as runs.
 */
#include "platform/racing/replay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {
constexpr std::string_view kReplayMagic = "KXREPLAY";
// Magic, format, body length and body hash: 22 bytes, in the order encodeReplay writes them.
constexpr size_t kReplayHeaderSize = 8 + 2 + 4 + 8;

// Which fields an input record carries.
enum : uint8_t { kHasThrottle = 1, kHasBrake = 2, kHasSteer = 4, kHasFlags = 8 };
// These tags are stored in the file, so changing a number changes how existing replays are read.
enum : uint8_t { kValueInt = 0, kValueFloat = 1, kValueString = 2 };

// Appends values to `out` byte by byte, lowest byte first, so the result does not depend on the
// machine's byte order.
class ReplayWriter {
 public:
  std::string out;
  void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) { raw(v, 2); }
  void u32(uint32_t v) { raw(v, 4); }
  void u64(uint64_t v) { raw(v, 8); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  // Stores the float's exact bits, so a value reads back identical rather than rounded through
  // text.
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
  // its low seven bits are 2C, plus 80, and 300 >> 7 leaves 2. Values under 128 take one byte.
  void varint(uint32_t v) {
    while (v >= 0x80) {
      u8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<uint8_t>(v));
  }
  void text(std::string_view s) {
    varint(static_cast<uint32_t>(s.size()));
    out.append(s);
  }

 private:
  void raw(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
};

// Reads the body; any overrun or bound broken throws with the reason.
class ReplayReader {
 public:
  // Keeps only a view, so the bytes must outlive the reader.
  explicit ReplayReader(std::string_view in) : in_(in) {}
  size_t left() const { return in_.size() - at_; }
  uint8_t u8() {
    need(1);
    return static_cast<uint8_t>(in_[at_++]);
  }
  uint16_t u16() { return static_cast<uint16_t>(raw(2)); }
  uint32_t u32() { return static_cast<uint32_t>(raw(4)); }
  uint64_t u64() { return raw(8); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    // NaN and infinities are refused here, so no float taken from a file can carry them into the
    // race figures or the tuning.
    if (!std::isfinite(v)) throw std::runtime_error("a number in it is not finite");
    return v;
  }
  uint32_t varint() {
    uint32_t v = 0;
    // Shifts run 0, 7, 14, 21, 28: five bytes are enough for 32 bits, and a fifth that still asks
    // for more is an error, which also bounds the loop.
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t b = u8();
      v |= static_cast<uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    throw std::runtime_error("a count in it is malformed");
  }
  // A count of records each at least `minBytes` long, at most `most`.
  uint32_t count(uint32_t most, size_t minBytes, const char* what) {
    // Both checks come before the caller reserves memory. With 10 bytes left and minBytes 3, a
    // count of 4 is refused because it needs at least 12, so a tiny file cannot ask for a huge
    // allocation.
    const uint32_t n = varint();
    if (n > most) throw std::runtime_error(std::string("it asks for ") + std::to_string(n) + " " + what + " (at most " + std::to_string(most) + ")");
    if (static_cast<size_t>(n) * minBytes > left()) throw std::runtime_error(std::string("it is cut short in its ") + what);
    return n;
  }
  std::string text(const char* what) {
    // With one byte per character, count has already proved that n bytes are left, so the substr
    // and the advance stay inside the input.
    const uint32_t n = count(kReplayMaxText, 1, what);
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }

 private:
  void need(size_t n) const {
    if (left() < n) throw std::runtime_error("it is cut short");
  }
  uint64_t raw(int bytes) {
    need(static_cast<size_t>(bytes));
    uint64_t v = 0;
    // The inner cast to uint8_t stops a negative char from spreading its sign over the higher
    // bytes.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[at_++])) << (8 * i);
    return v;
  }
  std::string_view in_;
  size_t at_ = 0;
};

// Folds the sign into the lowest bit so that small steps either way make short varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. For -3, the shift gives -6, and flipping all its bits gives 5.
uint32_t zigzag(int64_t v) {
  const int64_t c = std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
  return static_cast<uint32_t>((static_cast<uint64_t>(c) << 1) ^ static_cast<uint64_t>(c >> 63));
}
// Undoes zigzag: 5 has half 2 and low bit 1, and 2 ^ -1 is -3.
int64_t unzigzag(uint32_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// A track point as the file keeps it: centimetres and 1/16384ths.
struct TrackPoint {
  static constexpr float kPerMetre = 100;
  static constexpr float kPerUnit = 16384;
  // Position x, y, z, then rotation w, x, y, z. The default is the origin with no rotation, and it
  // is the point before the first one for both writer and reader, so changing it would shift every
  // stored track.
  int32_t v[7] = {0, 0, 0, static_cast<int32_t>(kPerUnit), 0, 0, 0};

  // Rounds to the nearest step, so 12.34 m becomes 1234. The clamp comes before the cast because
  // converting a double outside the int32 range is undefined.
  static int32_t q(float x, float scale) {
    const double d = std::round(static_cast<double>(x) * scale);
    return static_cast<int32_t>(std::clamp(d, -2.0e9, 2.0e9));
  }
  static TrackPoint of(const GhostSample& g) {
    TrackPoint t;
    const float p[3] = {g.position.x, g.position.y, g.position.z};
    for (int i = 0; i < 3; ++i) t.v[i] = q(p[i], kPerMetre);
    const float r[4] = {g.rotation.w, g.rotation.x, g.rotation.y, g.rotation.z};
    for (int i = 0; i < 4; ++i) t.v[3 + i] = q(r[i], kPerUnit);
    return t;
  }
  GhostSample sample() const {
    GhostSample g;
    g.position = Vec3(v[0] / kPerMetre, v[1] / kPerMetre, v[2] / kPerMetre);
    Quat r(v[3] / kPerUnit, v[4] / kPerUnit, v[5] / kPerUnit, v[6] / kPerUnit);
    // Rounding four parts separately leaves a length slightly off 1, so the rotation is normalised
    // again. A file may also hold a rotation of almost zero length, which cannot be divided by and
    // becomes no rotation.
    const float len = glm::length(r);
    g.rotation = len > 1e-3f ? r / len : Quat(1, 0, 0, 0);
    return g;
  }
};

// Five floats, a byte of switches and the preset index, 25 bytes in all. kTuningBytes and
// readTuning must follow any change made here.
void writeTuning(ReplayWriter& w, const CarTuning& t) {
  w.f32(t.maxEngineTorque);
  w.f32(t.brakeTorque);
  w.f32(t.steerHelperAngular);
  w.f32(t.steerHelperLinear);
  w.f32(t.maxspeed);
  w.u8(static_cast<uint8_t>((t.useNOS ? 1 : 0) | (t.useTurbo ? 2 : 0) | (t.overrideBehavior ? 4 : 0)));
  w.i32(t.behaviorIndex);
}
constexpr size_t kTuningBytes = 5 * 4 + 1 + 4;

CarTuning readTuning(ReplayReader& r) {
  CarTuning t;
  t.maxEngineTorque = r.f32();
  t.brakeTorque = r.f32();
  t.steerHelperAngular = r.f32();
  t.steerHelperLinear = r.f32();
  t.maxspeed = r.f32();
  const uint8_t flags = r.u8();
  t.useNOS = flags & 1;
  t.useTurbo = flags & 2;
  t.overrideBehavior = flags & 4;
  t.behaviorIndex = r.i32();
  return t;
}

// There are no field names or tags for the fixed fields, so their order here is the format itself.
void writeBody(ReplayWriter& w, const Replay& rp) {
  w.text(rp.gameVersion);
  w.u64(rp.contentDigest);
  w.u64(rp.seed);
  w.i32(rp.carIndex);
  w.text(rp.carName);
  w.i32(rp.mode);
  w.text(rp.scene);
  w.varint(static_cast<uint32_t>(rp.keys.size()));
  for (const auto& [key, value] : rp.keys) {
    w.text(key);
    if (const int* i = std::get_if<int>(&value)) {
      w.u8(kValueInt);
      w.i32(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
      w.u8(kValueFloat);
      w.f32(*f);
    } else {
      w.u8(kValueString);
      w.text(std::get<std::string>(value));
    }
  }
  w.varint(rp.goStep);
  w.varint(static_cast<uint32_t>(rp.inputs.size()));
  // The first record is compared with zero inputs, as readBody does. Full throttle alone held for
  // 50 steps is three bytes: 50, the throttle bit, 255. Later records leave out what stayed the
  // same.
  CarInputs last;
  for (const InputRun& run : rp.inputs) {
    const CarInputs& in = run.inputs;
    const uint8_t mask = static_cast<uint8_t>((in.throttle != last.throttle ? kHasThrottle : 0) | (in.brake != last.brake ? kHasBrake : 0) |
                                              (in.steer != last.steer ? kHasSteer : 0) | (in.flags != last.flags ? kHasFlags : 0));
    w.varint(run.steps);
    w.u8(mask);
    if (mask & kHasThrottle) w.u8(in.throttle);
    if (mask & kHasBrake) w.u8(in.brake);
    if (mask & kHasSteer) w.u16(static_cast<uint16_t>(in.steer));
    if (mask & kHasFlags) w.u8(in.flags);
    last = in;
  }
  w.varint(static_cast<uint32_t>(rp.tuning.size()));
  for (const TuningChange& t : rp.tuning) {
    w.varint(t.step);
    writeTuning(w, t.tuning);
  }
  // The track: centimetres from the point before, and the turn in
  // 1/16384ths against the one before, each a small number.
  w.varint(static_cast<uint32_t>(rp.ghost.size()));
  // Deltas are taken between rounded points, not the original floats, so the reader's running sum
  // lands on the same integers and rounding errors do not pile up along the track.
  TrackPoint before;
  for (const GhostSample& g : rp.ghost) {
    const TrackPoint now = TrackPoint::of(g);
    for (int i = 0; i < 7; ++i) w.varint(zigzag(now.v[i] - before.v[i]));
    before = now;
  }
  const ReplayResult& res = rp.result;
  w.u8(static_cast<uint8_t>((res.ended ? 1 : 0) | (res.endedInStep ? 2 : 0)));
  w.varint(res.endStep);
  w.text(res.endReason);
  w.f32(res.score);
  w.f32(res.distance);
  w.f32(res.damage);
  w.f32(res.highSpeedTotal);
  w.f32(res.oppositeTotal);
  w.i32(res.nearMisses);
  for (int32_t p : res.payout) w.i32(p);
}

// Fills `rp` as it goes and throws at the first broken rule, leaving it half filled; decodeReplay
// therefore hands it a scratch object.
void readBody(ReplayReader& r, Replay& rp) {
  rp.gameVersion = r.text("game version");
  rp.contentDigest = r.u64();
  rp.seed = r.u64();
  rp.carIndex = r.i32();
  rp.carName = r.text("car name");
  rp.mode = r.i32();
  rp.scene = r.text("map name");
  // The smallest entry is three bytes: an empty name's length, the type, and an empty text's
  // length.
  const uint32_t keys = r.count(kReplayMaxKeys, 3, "stored values");
  rp.keys.reserve(keys);
  for (uint32_t i = 0; i < keys; ++i) {
    std::string key = r.text("stored value's name");
    const uint8_t type = r.u8();
    if (type == kValueInt)
      rp.keys.emplace_back(std::move(key), r.i32());
    else if (type == kValueFloat)
      rp.keys.emplace_back(std::move(key), r.f32());
    else if (type == kValueString)
      rp.keys.emplace_back(std::move(key), r.text("stored text"));
    else
      throw std::runtime_error("stored value '" + key + "' is of no known type");
  }
  rp.goStep = r.varint();
  const uint32_t runs = r.count(kReplayMaxSteps, 2, "input records");
  rp.inputs.reserve(runs);
  CarInputs last;
  uint64_t steps = 0;
  for (uint32_t i = 0; i < runs; ++i) {
    InputRun run;
    run.steps = r.varint();
    steps += run.steps;
    // The sum is 64-bit so that large runs cannot wrap around past the limit. Holding it to
    // kReplayMaxSteps also keeps Replay::steps() within its 32 bits.
    if (run.steps == 0 || steps > kReplayMaxSteps) throw std::runtime_error("its inputs run for more steps than a race can have");
    const uint8_t mask = r.u8();
    // An unknown bit would mean a field of unknown size, after which the rest of the body could
    // not be lined up.
    if (mask & ~(kHasThrottle | kHasBrake | kHasSteer | kHasFlags)) throw std::runtime_error("an input record is malformed");
    run.inputs = last;
    if (mask & kHasThrottle) run.inputs.throttle = r.u8();
    if (mask & kHasBrake) run.inputs.brake = r.u8();
    if (mask & kHasSteer) run.inputs.steer = static_cast<int16_t>(r.u16());
    if (mask & kHasFlags) run.inputs.flags = r.u8();
    if (run.inputs.steer < -CarInputs::kSteerSteps || run.inputs.steer > CarInputs::kSteerSteps)
      throw std::runtime_error("an input record steers past full lock");
    last = run.inputs;
    rp.inputs.push_back(run);
  }
  const uint32_t changes = r.count(kReplayMaxTuning, 1 + kTuningBytes, "drive-mode changes");
  rp.tuning.reserve(changes);
  for (uint32_t i = 0; i < changes; ++i) {
    TuningChange t;
    t.step = r.varint();
    t.tuning = readTuning(r);
    // Two changes at the same step are accepted; only going backwards is refused.
    if (!rp.tuning.empty() && t.step < rp.tuning.back().step) throw std::runtime_error("its drive-mode changes are out of order");
    rp.tuning.push_back(t);
  }
  // One sample every kGhostEvery steps, plus one: at most 72001 points, each at least seven
  // one-byte varints.
  const uint32_t samples = r.count(kReplayMaxSteps / kGhostEvery + 1, 7, "track points");
  rp.ghost.reserve(samples);
  TrackPoint at;
  for (uint32_t i = 0; i < samples; ++i) {
    for (int k = 0; k < 7; ++k) {
      // Added in 64 bits so that the range check sees the true sum before it is narrowed to int32.
      const int64_t v = static_cast<int64_t>(at.v[k]) + unzigzag(r.varint());
      if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error("its track runs off the map");
      at.v[k] = static_cast<int32_t>(v);
    }
    rp.ghost.push_back(at.sample());
  }
  ReplayResult& res = rp.result;
  const uint8_t flags = r.u8();
  res.ended = flags & 1;
  res.endedInStep = flags & 2;
  res.endStep = r.varint();
  // endStep counts steps, so it may equal the recorded total but not pass it.
  if (res.endStep > steps) throw std::runtime_error("its result comes after its last input");
  res.endReason = r.text("end reason");
  res.score = r.f32();
  res.distance = r.f32();
  res.damage = r.f32();
  res.highSpeedTotal = r.f32();
  res.oppositeTotal = r.f32();
  res.nearMisses = r.i32();
  for (int32_t& p : res.payout) p = r.i32();
  // The body must be used up exactly; leftovers mean that its layout is not the one read here.
  if (r.left() != 0) throw std::runtime_error("it has bytes after its end");
}
}  // namespace

// Passing an earlier result as `hash` continues it, so hashing two pieces in turn equals hashing
// them joined. The cast keeps bytes above 127 from being sign-extended into the upper bits.
uint64_t fnv1a(std::string_view bytes, uint64_t hash) {
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Non-finite values count as zero, which has to be tested first because a clamp lets NaN through.
// Halves round away from zero: a pedal at 0.5 is 127.5 and becomes 128, and steer at -0.5 becomes
// -512.
CarInputs CarInputs::quantise(float throttle, float brake, float steer, uint8_t flags) {
  auto pedal = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * kPedalSteps)); };
  CarInputs in;
  in.throttle = pedal(throttle);
  in.brake = pedal(brake);
  in.steer = static_cast<int16_t>(std::lround(std::clamp(std::isfinite(steer) ? steer : 0.0f, -1.0f, 1.0f) * kSteerSteps));
  in.flags = flags;
  return in;
}

uint32_t Replay::steps() const {
  uint32_t n = 0;
  for (const InputRun& run : inputs) n += run.steps;
  return n;
}

// Walks the runs, taking each one's length off `step`. With runs of 3 and 5, step 4 becomes 1
// after the first and falls in the second. The cost grows with the number of runs before the step.
CarInputs Replay::inputsAt(uint32_t step) const {
  for (const InputRun& run : inputs) {
    if (step < run.steps) return run.inputs;
    step -= run.steps;
  }
  return {};
}

// Compares whole quantised inputs, so changes too small to survive the rounding do not start a new
// run.
void Replay::addStep(const CarInputs& in) {
  if (!inputs.empty() && inputs.back().inputs == in)
    ++inputs.back().steps;
  else
    inputs.push_back(InputRun{1, in});
}

// The body is built first because the header before it needs its length and hash.
std::string encodeReplay(const Replay& replay) {
  ReplayWriter body;
  writeBody(body, replay);
  ReplayWriter w;
  w.out.append(kReplayMagic);
  w.u16(kReplayFormat);
  w.u32(static_cast<uint32_t>(body.out.size()));
  w.u64(fnv1a(body.out));
  w.out.append(body.out);
  return w.out;
}

// Checks run from cheap to costly, and the format is checked before length and hash, so a replay
// of another format is reported as that and not as damaged. `error` may be null.
bool decodeReplay(std::string_view bytes, Replay& out, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.size() > kReplayMaxBytes) return refuse("it is larger than any replay (" + std::to_string(bytes.size()) + " bytes)");
  if (bytes.size() < kReplayMagic.size() || bytes.substr(0, kReplayMagic.size()) != kReplayMagic) return refuse("it is not a replay");
  if (bytes.size() < kReplayHeaderSize) return refuse("it is cut short");
  // This reader starts after the magic, so its first value is the format.
  ReplayReader header(bytes.substr(kReplayMagic.size()));
  const uint16_t format = header.u16();
  if (format != kReplayFormat)
    return refuse("it is in replay format " + std::to_string(format) + "; this game reads format " + std::to_string(kReplayFormat));
  const uint32_t length = header.u32();
  const uint64_t check = header.u64();
  const std::string_view body = bytes.substr(kReplayHeaderSize);
  if (body.size() < length) return refuse("it is cut short");
  if (body.size() > length) return refuse("it has bytes after its end");
  if (fnv1a(body) != check) return refuse("it is damaged (its check does not match)");
  // Parsed into a local and moved out only on success, which is what keeps `out` unchanged when
  // readBody throws midway.
  Replay read;
  try {
    ReplayReader r(body);
    readBody(r, read);
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  out = std::move(read);
  return true;
}

}  // namespace platform
