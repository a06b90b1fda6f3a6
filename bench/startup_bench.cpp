// Starting the game: a headless run from process start to the end of its
// first frame, as a player's `kxgame --headless` would, beside the plain
// process start of a hello-world program built here (the floor). Each
// reports the process's peak memory. Targets: the first frame within 10 ms,
// and the headless garage's peak memory within 12 MiB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts the program with its output thrown away, waits for it and returns the seconds it took.
double runProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(args[0] + " did not finish cleanly");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Peak memory in KiB, measured by the hello-world program (see there).
long peakKiB(const std::vector<std::string>& args) {
  std::string command = std::string(KX_HELLO_WORLD) + " --peak-of";
  for (const auto& a : args) command += " '" + a + "'";
  FILE* out = popen(command.c_str(), "r");
  if (!out) throw std::runtime_error("cannot start " + command);
  long kib = -1;
  if (std::fscanf(out, "%ld", &kib) != 1) kib = -1;
  if (pclose(out) != 0 || kib < 0) throw std::runtime_error(command + " did not report a peak");
  return kib;
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) state.SetIterationTime(runProcess(args));
  state.counters["peak_MiB"] = static_cast<double>(peakKiB(args)) / 1024.0;
}

void BM_HelloWorldProcess(benchmark::State& state) { measure(state, {KX_HELLO_WORLD}); }
BENCHMARK(BM_HelloWorldProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  measure(state, {KX_GAME_BINARY, "--headless", "--memory-store", "--quiet", "--frames", "1"});
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Straight into the garage, the scene a returning player spends the most time in.
void BM_HeadlessGarageStart(benchmark::State& state) {
  measure(state, {KX_GAME_BINARY, "--headless", "--memory-store", "--quiet", "--frames", "1", "--scene", "MainMenu"});
}
BENCHMARK(BM_HeadlessGarageStart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
