// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalHandler.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hf::watcher {
namespace {

// Both ends of one socket pair: onSignal writes the signal number into [1], and the notifier
// watches [0]. Both are -1 while closed.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Each of the three handled signal numbers fits in one byte, and readSignal turns that byte back
// into an int.
void onSignal(int sig) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    // Only async-signal-safe calls here; a full pipe just drops the repeat.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

} // namespace

SignalHandler::SignalHandler(QObject* parent) : QObject(parent) {
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalHandler::readSignal);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by one of these signals resume instead of failing
    // with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

SignalHandler::~SignalHandler() {
    // Default actions come back before the descriptors are closed, so a late signal never writes
    // into a closed or reused descriptor.
    for (int sig : kSignals)
        ::signal(sig, SIG_DFL);
    m_notifier.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalHandler::readSignal() {
    unsigned char byte = 0;
    // Reads one byte per activation; any bytes left keep the notifier readable, so it fires again
    // for each of them.
    if (::read(g_pipe[0], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}

} // namespace hf::watcher
