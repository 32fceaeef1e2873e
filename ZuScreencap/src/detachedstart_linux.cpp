#include "detachedstart.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool startDetachedWithInput(const QString &program, const QByteArray &input, QString *errorString)
{
    if (input.size() > kMaxInputBytes) {
        *errorString = QStringLiteral("the input is too long");
        return false;
    }
    const QByteArray path = QFile::encodeName(program);
    int in[2] = { -1, -1 }, status[2] = { -1, -1 };
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(status, O_CLOEXEC) != 0) {
        *errorString = QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : { in[0], in[1], status[0], status[1] })
            if (fd >= 0)
                ::close(fd);
        return false;
    }
    // Filled and closed first: the reader then sees the lines and the end, and no write can meet a
    // reader that is already gone.
    const bool written = writeAll(in[1], input.constData(), size_t(input.size()));
    ::close(in[1]);
    if (!written) {
        *errorString = QStringLiteral("the input could not be written");
        ::close(in[0]);
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    char *const argv[] = { const_cast<char *>(path.constData()), nullptr };
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls from here on: another thread may hold any lock.
        ::setsid();
        if (::fork() != 0)
            ::_exit(0); // the program is left to init
        ::dup2(in[0], STDIN_FILENO); // dup2 clears close-on-exec on the copy
        ::execv(argv[0], argv);
        const int error = errno;
        ssize_t ignored = ::write(status[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(status[1]);
    if (child < 0) {
        *errorString = QString::fromLocal8Bit(std::strerror(errno));
        ::close(status[0]);
        return false;
    }
    int childStatus = 0;
    while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    // The status pipe closes at the exec (close-on-exec) or carries the exec's error.
    int error = 0;
    ssize_t n;
    while ((n = ::read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(status[0]);
    if (n > 0) {
        *errorString = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    return true;
}
