// The floor of the start-up benchmark: a plain C++ program that prints a
// line and exits, built with the same compiler and flags as the game.
//
// `--peak-of PROGRAM ARGS...` runs the program as a child of this small
// process and prints the child's peak memory in KiB: the kernel counts the
// memory of the process a program was started from into its peak, so the
// benchmark cannot measure that itself.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--peak-of") == 0) {
    const pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stdout);
      execv(argv[2], argv + 2);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
  }
  std::cout << "hello, world\n";
  return 0;
}
