#include "rtcnetworkdevicenotify.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace rtc {

namespace {

// Re-evaluated at least this often, in case link events are not delivered (no netlink in a sandbox).
constexpr int kSafetyPollMs = 5000;

int openNetlink()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    // Left to the kernel, the first socket of the process gets the process id as its port, and the browser
    // engine's own address tracker, which binds to exactly that id, then fails (and says so on the terminal).
    // Ours takes an id no process can have (process ids stay below 2^22) and leaves that one free.
    address.nl_pid = std::uint32_t(::getpid()) | (1u << 30);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        address.nl_pid = 0; // taken (a second socket of ours): any free id
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

void drain(int fd)
{
    char buffer[8192];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

RtcNetworkDeviceNotify &RtcNetworkDeviceNotify::instance()
{
    static RtcNetworkDeviceNotify notify;
    return notify;
}

RtcNetworkDeviceNotify::RtcNetworkDeviceNotify()
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_connected = machineIsConnected();
}

RtcNetworkDeviceNotify::~RtcNetworkDeviceNotify()
{
    m_stop = true;
    recheck();
    if (m_thread.joinable())
        m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool RtcNetworkDeviceNotify::isUsableAddress(unsigned int interfaceFlags, const sockaddr *address)
{
    if (!address || !(interfaceFlags & IFF_UP) || !(interfaceFlags & IFF_RUNNING) || (interfaceFlags & IFF_LOOPBACK))
        return false;
    if (address->sa_family == AF_INET)
        return true;
    if (address->sa_family != AF_INET6)
        return false;
    const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(address);
    return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
}

bool RtcNetworkDeviceNotify::machineIsConnected()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool connected = false;
    for (const ifaddrs *entry = list; entry && !connected; entry = entry->ifa_next)
        connected = isUsableAddress(entry->ifa_flags, entry->ifa_addr);
    ::freeifaddrs(list);
    return connected;
}

void RtcNetworkDeviceNotify::setListener(RtcNetworkListener *listener)
{
    m_listener.set(listener);
    startMonitor();
}

void RtcNetworkDeviceNotify::removeListener()
{
    m_listener.set(nullptr);
}

void RtcNetworkDeviceNotify::setStateProbeForTest(std::function<bool()> probe)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_probe = std::move(probe);
    }
    startMonitor();
    recheck();
}

void RtcNetworkDeviceNotify::recheck()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0 && ::write(m_wakeFd, &one, sizeof one) < 0) {
        // The counter is full: a wake-up is already pending.
    }
}

void RtcNetworkDeviceNotify::startMonitor()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_thread.joinable())
        return;
    const int netlinkFd = openNetlink();
    m_thread = std::thread([this, netlinkFd] { runMonitor(netlinkFd); });
}

bool RtcNetworkDeviceNotify::evaluate()
{
    std::function<bool()> probe;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        probe = m_probe;
    }
    return probe ? probe() : machineIsConnected();
}

void RtcNetworkDeviceNotify::applyState(bool connected)
{
    if (m_connected.exchange(connected) == connected)
        return;
    m_listener.call([connected](RtcNetworkListener &listener) {
        if (connected)
            listener.networkConnect();
        else
            listener.networkDisconnect();
    });
}

void RtcNetworkDeviceNotify::runMonitor(int netlinkFd)
{
    applyState(evaluate());
    while (!m_stop) {
        pollfd fds[2] = { { m_wakeFd, POLLIN, 0 }, { netlinkFd, POLLIN, 0 } };
        const int count = ::poll(fds, netlinkFd >= 0 ? 2 : 1, kSafetyPollMs);
        if (m_stop)
            break;
        if (count > 0 && (fds[0].revents & POLLIN)) {
            uint64_t value;
            if (::read(m_wakeFd, &value, sizeof value) < 0) {
                // Nothing pending: another reader took it.
            }
        }
        if (netlinkFd >= 0 && count > 0 && (fds[1].revents & POLLIN))
            drain(netlinkFd);
        applyState(evaluate());
    }
    if (netlinkFd >= 0)
        ::close(netlinkFd);
}

} // namespace rtc
