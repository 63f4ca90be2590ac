// Runs one program and reports what it cost: wall time, user and system CPU
// time and peak resident memory, from the kernel's account of the child.
//
//   corvane_measure [-C DIR] [-o FILE] -- PROGRAM [ARGS...]
//
// Prints one line "wall=S user=S sys=S maxrss_kb=N status=N" on standard
// error. The program runs in DIR with its standard output and error sent to
// FILE (default /dev/null).
//
// The measuring process is this small program rather than the benchmark's
// script: Linux counts the memory a child had before exec (a copy of its
// parent) in its peak, so a large parent would inflate every figure.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int Usage() {
  std::fprintf(stderr, "usage: corvane_measure [-C DIR] [-o FILE] -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* directory = nullptr;
  const char* output = "/dev/null";
  int index = 1;
  for (; index < argc; ++index) {
    if (std::strcmp(argv[index], "--") == 0) {
      ++index;
      break;
    }
    if (std::strcmp(argv[index], "-C") == 0 && index + 1 < argc) {
      directory = argv[++index];
    } else if (std::strcmp(argv[index], "-o") == 0 && index + 1 < argc) {
      output = argv[++index];
    } else {
      return Usage();
    }
  }
  if (index >= argc) return Usage();

  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  if (pid == 0) {
    if (directory != nullptr && chdir(directory) != 0) {
      std::perror(directory);
      _exit(127);
    }
    const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) {
      std::perror(output);
      _exit(127);
    }
    execvp(argv[index], argv + index);
    std::perror(argv[index]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("wait4");
      return 2;
    }
  }
  const double wall = Now() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(stderr, "wall=%.6f user=%.6f sys=%.6f maxrss_kb=%ld status=%d\n", wall, Seconds(usage.ru_utime),
               Seconds(usage.ru_stime), usage.ru_maxrss, code);
  return 0;
}
