#include "testing/root_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include "dos/run_identity.h"

namespace {

void WriteAllOf(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

CommandResult RunStartedByRoot(const std::string& moduleDir, const std::function<CommandResult()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {"", "pipe failed", -1};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // The board's user may not enter the tests' own directory (a checkout
    // under /root): the body starts from one everybody may.
    if (chdir("/") != 0) _exit(1);
    const std::string refusal = TakeRunIdentity(moduleDir);
    const CommandResult result = refusal.empty() ? body() : CommandResult{"", refusal + "\n", RootRefusedExitCode};
    // The exit code in the pipe too: a process's own holds only 8 bits.
    WriteAllOf(pipeEnds[1], std::to_string(result.ExitCode) + " " + std::to_string(result.Out.size()) + "\n" +
                                result.Out + result.Err);
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string bytes;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  CommandResult result{"", "", -1};
  const size_t space = bytes.find(' '), newline = bytes.find('\n');
  if (!WIFEXITED(status) || space == std::string::npos || newline == std::string::npos) return result;
  result.ExitCode = std::stoi(bytes.substr(0, space));
  const size_t outSize = std::stoul(bytes.substr(space + 1, newline - space - 1));
  result.Out = bytes.substr(newline + 1, outSize);
  result.Err = bytes.substr(newline + 1 + outSize);
  return result;
}
