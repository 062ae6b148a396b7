#pragma once
// A fence for a process that must not reach any network: once set, creating
// a socket (or a socket pair, or an io_uring, which could make one) kills the
// process at once with SIGSYS. The one exception is the kernel's device-notice
// socket (netlink, NETLINK_KOBJECT_UEVENT), which SDL opens to watch input
// devices and which reaches no other machine. Inherited by the programs the
// process runs.

namespace picturn::test {

// False when the fence cannot be set (an unknown processor, no seccomp).
bool ForbidSockets();

}  // namespace picturn::test
