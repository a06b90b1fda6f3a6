// The replay file: what is written reads back the same, and a file that is
// cut short, damaged, of another format or asking for absurd counts is
// refused with a reason and leaves the replay it was read into untouched.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/racing/replay.h"
#include "platform/racing/replay_library.h"

namespace {

using namespace platform;

// Builds the same replay on each call, with a distinct value in nearly every field, so that a
// field lost or swapped in the file shows up when the two are compared.
Replay sampleReplay() {
  Replay r;
  r.contentDigest = 0x1234'5678'9abc'def0ULL;
  r.seed = 42;
  r.carIndex = 3;
  r.carName = "Roadster";
  r.mode = 2;
  r.scene = "HighwayMap";
  // One stored value of each kind: a whole number, a text and a fraction. The type has to survive
  // the trip along with the value.
  r.keys = {{"RoadsterEngineLevel", 2}, {"RoadsterBodyColor", std::string("AAAAgD8=")}, {"SFX", 0.5f}};
  r.goStep = 150;
  // Mixes long stretches of equal inputs with stretches that change at every step. Steps 160 to
  // 239 hold the gas with no steering, while in steps 120 to 159 the steering runs through 0,
  // 0.25, 0.5, 0.75 and 1 over and over. Boost is held for the last 49 steps of each 700.
  for (int i = 0; i < 3000; ++i) {
    const bool gas = i > 150;
    const float steer = (i / 40) % 3 == 0 ? 0.25f * static_cast<float>(i % 5) : 0.0f;
    r.addStep(CarInputs::quantise(gas ? 1 : 0, 0, steer, i % 700 > 650 ? CarInputs::Boost : 0));
  }
  r.tuning = {{0, CarTuning{300, 2000, 0.1f, 0.1f, 220, false, false, true, 0}}, {900, CarTuning{390, 2000, 0.1f, 0.1f, 286, true, true, true, 3}}};
  // The index is a step number, not a sample number: one track point is taken every kGhostEvery
  // steps. The rotation is slightly longer than unit length, which is why the comparison
  // normalises it.
  for (uint32_t i = 0; i < r.steps(); i += kGhostEvery)
    r.ghost.push_back(GhostSample{Vec3(1.75f + 0.001f * static_cast<float>(i), 0.31f, 0.57f * static_cast<float>(i)), Quat(1, 0, 0.01f, 0)});
  r.result.ended = true;
  r.result.endStep = 3000;
  r.result.endReason = "time up";
  r.result.score = 1253.75f;
  r.result.distance = 1.7101f;
  r.result.damage = 42.5f;
  r.result.nearMisses = 8;
  r.result.payout = {27, 400, 17, 71};
  return r;
}

// A file with the right header around any body.
std::string signedFile(const std::string& body, uint16_t format = kReplayFormat) {
  // The header is 8 letters, 2 bytes of format, 4 of body length and 8 of checksum, 22 bytes in
  // all. Numbers go lowest byte first, so format 2 is written as 02 00.
  std::string out = "KXREPLAY";
  auto raw = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  raw(format, 2);
  raw(body.size(), 4);
  raw(fnv1a(body), 8);
  return out + body;
}

// The start of a body up to its stored values, written the way the game does.
std::string bodyStart() {
  std::string b;
  auto text = [&](const std::string& s) {
    // The length is a varint in the file. One plain byte is the same thing as long as the text is
    // shorter than 128 bytes, as the three used here are.
    b.push_back(static_cast<char>(s.size()));
    b += s;
  };
  text("0.9.0");
  b.append(8, '\0');  // digest
  b.append(8, '\0');  // seed
  b.append(4, '\0');  // car index
  text("Car");
  b.append(4, '\0');  // mode
  text("Map");
  return b;
}
const std::string kHugeCount = "\xff\xff\xff\xff\x0f";  // 4294967295 as a varint
std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
  const Replay r = sampleReplay();
  const std::string bytes = encodeReplay(r);
  Replay back;
  std::string error;
  ASSERT_TRUE(decodeReplay(bytes, back, &error)) << error;
  EXPECT_EQ(back.gameVersion, r.gameVersion);
  EXPECT_EQ(back.contentDigest, r.contentDigest);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.carIndex, r.carIndex);
  EXPECT_EQ(back.carName, r.carName);
  EXPECT_EQ(back.mode, r.mode);
  EXPECT_EQ(back.scene, r.scene);
  EXPECT_EQ(back.keys, r.keys);
  EXPECT_EQ(back.goStep, r.goStep);
  EXPECT_EQ(back.steps(), 3000u);
  // ASSERT stops at the first step that differs; otherwise one shifted record could report
  // thousands of failures.
  for (uint32_t i = 0; i < r.steps(); ++i) ASSERT_EQ(back.inputsAt(i), r.inputsAt(i)) << "step " << i;
  ASSERT_EQ(back.tuning.size(), 2u);
  EXPECT_EQ(back.tuning[1].step, 900u);
  EXPECT_EQ(back.tuning[1].tuning, r.tuning[1].tuning);
  ASSERT_EQ(back.ghost.size(), r.ghost.size());
  for (size_t i = 0; i < r.ghost.size(); ++i) {
    // Track points are compared within a tolerance, not exactly: the whole offset may be at most
    // 0.01.
    EXPECT_NEAR(glm::length(back.ghost[i].position - r.ghost[i].position), 0, 0.01) << "track point " << i;
    // A quaternion and its negative are the same rotation, so the dot product may come back as 1
    // or -1; hence the fabs.
    EXPECT_NEAR(std::fabs(glm::dot(back.ghost[i].rotation, glm::normalize(r.ghost[i].rotation))), 1, 1e-4);
  }
  EXPECT_EQ(back.result, r.result);
}

TEST(ReplayFile, ABrokenOrForeignFileIsRefusedWithAReason) {
  const std::string good = encodeReplay(sampleReplay());
  // Drops the 22-byte header, so that signedFile can wrap the same good body in another format
  // number.
  const std::string body = good.substr(22);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string flipped = good;
  // The middle of the file lies in the body, so the header still reads well and the checksum has
  // to catch the change.
  flipped[good.size() / 2] ^= 0x20;
  // The bodies made with signedFile carry a correct length and checksum, so they get past the
  // header and test the checks on the contents. Counts are varints, seven bits to a byte, lowest
  // first: 80 08 asks for 8 x 128 = 1024 stored values, and ff ff 03 for a name of 65535 bytes.
  // Texts that begin with zero bytes are given an explicit length, because a std::string made from
  // a plain literal ends at the first zero. In the last case 14 numbers fill two track points of 7
  // each, three for position and four for rotation.
  const Case cases[] = {
      {"empty", "", "not a replay"},
      {"garbage", "GIF89a this is a picture", "not a replay"},
      {"a header alone", good.substr(0, 12), "cut short"},
      {"cut in its body", good.substr(0, good.size() - 9), "cut short"},
      {"bytes after it", good + "x", "bytes after its end"},
      {"a flipped bit", flipped, "damaged"},
      {"a newer format", signedFile(body, kReplayFormat + 1), "format 2"},
      {"a huge number of stored values", signedFile(bodyStart() + kHugeCount), "asks for 4294967295 stored values"},
      {"more stored values than bytes", signedFile(bodyStart() + "\x80\x08"), "cut short in its stored values"},
      {"a huge name", signedFile(bodyStart() + "\x01" + "\xff\xff\x03"), "asks for 65535 stored value's name"},
      {"a value of no type", signedFile(bodyStart() + "\x01\x01k\x07"), "of no known type"},
      {"a huge number of input records", signedFile(bodyStart() + std::string("\x00\x00", 2) + kHugeCount), "input records"},
      {"inputs longer than any race", signedFile(bodyStart() + std::string("\x00\x00\x02", 3) + "\xff\xff\xff\x7f\x00\x01\x00"),
       "more steps than a race can have"},
      {"a track point cut short", signedFile(bodyStart() + std::string("\x00\x00\x00\x00\x01", 5) + "\xfe\xff\xff\xff\x0f"),
       "cut short in its track points"},
      {"a track off the map", signedFile(bodyStart() + std::string("\x00\x00\x00\x00\x02", 5) + repeated(kHugeCount, 14)), "runs off the map"},
  };
  for (const Case& c : cases) {
    Replay kept = sampleReplay();
    // The sample's seed is 42, so a 7 found afterwards shows that the refused file did not write
    // over it.
    kept.seed = 7;
    std::string error;
    EXPECT_FALSE(decodeReplay(c.bytes, kept, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(kept.seed, 7u) << c.what << ": the replay read into is left as it was";
  }
  // Every cut of a good file is refused, none is read past its end.
  for (size_t n = 0; n < good.size(); ++n) {
    Replay r;
    // Starts at the empty file and stops one byte short of the whole one. Passing nullptr also
    // checks that a caller may leave out the reason.
    EXPECT_FALSE(decodeReplay(good.substr(0, n), r, nullptr)) << n;
  }
}

TEST(ReplayFile, AFileIsWrittenWholeAndAMissingOrForeignOneIsNamedInTheRefusal) {
  const std::string dir = ::testing::TempDir() + "kx_replay_files";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/race.kxreplay";
  std::string error;
  ASSERT_TRUE(writeReplayFile(path, sampleReplay(), &error)) << error;
  // No ".part" file may be left beside the finished one once the write has succeeded.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  Replay back;
  ASSERT_TRUE(readReplayFile(path, back, &error)) << error;
  EXPECT_EQ(back.result, sampleReplay().result);

  EXPECT_FALSE(readReplayFile(dir + "/none.kxreplay", back, &error));
  EXPECT_NE(error.find("cannot read " + dir + "/none.kxreplay"), std::string::npos) << error;
  std::ofstream(dir + "/notes.txt") << "not a race";
  EXPECT_FALSE(readReplayFile(dir + "/notes.txt", back, &error));
  // Compares the whole message, path first and reason after, where the other checks look for a
  // piece of it.
  EXPECT_EQ(error, dir + "/notes.txt is refused: it is not a replay");
  std::filesystem::remove_all(dir);
}

}  // namespace
