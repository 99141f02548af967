/*
 * Runs a Python HTTP server as a child process and steers it through small files in a scratch
 * folder: the test writes status, reason, body and hang there and reads the requests file back.
 * The child prints its port as the first line on its standard output, and the constructor blocks
 * until that line arrives, so a constructed object has a known port. The destructor kills the
 * child and reaps it.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "TestSupport.h"

extern char** environ;

namespace vl::test {

namespace fs = std::filesystem;

TLoopbackServer::TLoopbackServer() : FFolder(ScratchDir("loopback_server_" + std::to_string(getpid()))) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  const std::string script = (fs::path(SourceDir()) / "tests" / "update_server.py").string();
  const std::string folder = FFolder.string();
  std::vector<char*> args{const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                          const_cast<char*>(folder.c_str()), nullptr};
  const int spawned = posix_spawn(&FPid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before the loop reads: while it is open, a
  // child that dies without printing gives no end of file and the read blocks for good.
  close(pipe_fds[1]);
  std::string port;
  char c = 0;
  while (spawned == 0 && read(pipe_fds[0], &c, 1) == 1 && c != '\n') port += c;
  close(pipe_fds[0]);
  if (spawned != 0 || port.empty()) throw std::runtime_error("the loopback server did not start");
  FPort = std::stoi(port);
}

TLoopbackServer::~TLoopbackServer() {
  if (FPid <= 0) return;
  // SIGKILL also ends a server that is holding a request open; waitpid then removes the zombie.
  kill(FPid, SIGKILL);
  waitpid(FPid, nullptr, 0);
}

void TLoopbackServer::Answer(int AStatus, const std::string& ABody, const std::string& AReason) {
  // Each stream is a temporary, closed at the end of its statement, so the files are written out
  // when this returns.
  std::ofstream(FFolder / "status") << AStatus;
  std::ofstream(FFolder / "reason") << AReason;
  std::ofstream(FFolder / "body", std::ios::binary) << ABody;
}

void TLoopbackServer::Hang() { std::ofstream(FFolder / "hang") << "yes"; }

std::vector<std::string> TLoopbackServer::Requests() const {
  std::vector<std::string> requests;
  std::ifstream in(FFolder / "requests");
  for (std::string line; std::getline(in, line);) requests.push_back(line);
  return requests;
}

std::string ClosedLoopbackAddress() {
  // A port the system handed out and took back; nothing listens there now.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so sin_port is 0 and bind picks a free port, which getsockname reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace vl::test
