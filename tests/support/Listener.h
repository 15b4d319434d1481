#pragma once
// The listening socket this process holds on a loopback port, found among its open files:
// what tests of a server's listen queue look at.
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace tt::testing {

// The listening IPv4 socket of this process on `port`; -1 when there is none.
inline int ListenerOn(int port) {
  int found = -1;
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return -1;
  while (dirent* e = readdir(fds)) {
    const int fd = std::atoi(e->d_name);
    int listening = 0;
    socklen_t len = sizeof listening;
    sockaddr_in a{};
    socklen_t alen = sizeof a;
    if (fd > 2 && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &alen) == 0 && a.sin_family == AF_INET &&
        ntohs(a.sin_port) == port)
      found = fd;
  }
  closedir(fds);
  return found;
}

}  // namespace tt::testing
