#pragma once

// Starts a program as a whole process and measures its wall time and peak resident memory as
// its parent sees them; its standard output is kept (or only counted), its standard error
// dropped. Its standard input is a pipe fed from a file, when one is named.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

struct ProcessSample {
  double milliseconds;
  double megabytes;
  double startMilliseconds;  // on CLOCK_MONOTONIC, so that a time the program prints compares
  std::string output;
};

inline double monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct ProcessInput {
  std::string feed;        // a file written into the program's standard input through a pipe
  bool keepOutput = true;  // false: standard output is read and dropped
  std::string outputPath;  // standard output goes to this file instead
};

inline ProcessSample runProcess(const std::vector<std::string>& command,
                                const ProcessInput& io = {}) {
  // A child's peak memory counts this process's until its exec: a forked one the pages they
  // share, a spawned one this process's own peak. A figure of memory is therefore taken while
  // this process is small.
  const auto arguments = [](const std::vector<std::string>& c) {
    std::vector<char*> argv;
    for (const std::string& a : c) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
  };
  std::vector<char*> argv = arguments(command);
  int out[2];
  int in[2] = {-1, -1};
  if (pipe(out) != 0 || (!io.feed.empty() && pipe(in) != 0)) std::exit(1);
  pid_t feeder = -1;
  if (!io.feed.empty()) {
    // cat writes the file into the pipe that is the program's standard input.
    std::vector<std::string> cat = {"/bin/cat", io.feed};
    std::vector<char*> catArgv = arguments(cat);
    posix_spawn_file_actions_t feed;
    posix_spawn_file_actions_init(&feed);
    posix_spawn_file_actions_adddup2(&feed, in[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&feed, in[0]);
    posix_spawn_file_actions_addclose(&feed, out[0]);
    posix_spawn_file_actions_addclose(&feed, out[1]);
    if (posix_spawn(&feeder, catArgv[0], &feed, nullptr, catArgv.data(), environ) != 0)
      std::exit(1);
    posix_spawn_file_actions_destroy(&feed);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (io.outputPath.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, io.outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (!io.feed.empty()) {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
  }
  const double start = monotonicMilliseconds();
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  if (!io.feed.empty()) {
    close(in[0]);
    close(in[1]);
  }
  close(out[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    if (io.keepOutput) output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double end = monotonicMilliseconds();
  if (feeder > 0) waitpid(feeder, nullptr, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", command[0].c_str());
    std::exit(1);
  }
  return {end - start, usage.ru_maxrss / 1024.0, start, output};
}
