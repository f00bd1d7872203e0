// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A desktop for programs under test: an X server of our own (Xvfb) and
// xdotool to find windows by title and to press keys.

#include "stelvane/common/process/childprocess.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <memory>

namespace testing_support {

using stelvane::ChildProcess;
using stelvane::ChildSpec;

// Whether this machine can run these tests (scripts/install-deps.sh installs both).
inline bool canShowWindows() {
    return QFileInfo::exists("/usr/bin/Xvfb") &&
           !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// The environment of a program under test: its own TMPDIR and settings, and
// the display (offscreen without one). Settings of its own keep the user's
// recent files and choices untouched, and keep programs of tests run side by
// side from waiting on each other's settings lock. No session bus: the
// desktop's services (notifications, accessibility) are not the test's, and
// one that is slow to start would hold the program up.
inline QProcessEnvironment desktopEnvironment(const QString& tmp, const QString& display = {}) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.insert("XDG_CONFIG_HOME", tmp + "/config");
    // Journals of edits a killed test program left would be offered at the next start.
    env.insert("XDG_DATA_HOME", tmp + "/data");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("WAYLAND_DISPLAY");
    // Under the leak checker, what system libraries leave at exit is not ours.
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" PROJECT_SOURCE_DIR "/tests/lsan.supp");
    if (display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
    }
    return env;
}

// Polls `condition` until it holds or `ms` have passed.
template <class Condition>
bool eventually(Condition condition, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// A program's state line and where each of its threads waits, for the
// message of a test whose window never showed: stopped, in a box, or blocked.
inline std::string processState(qint64 pid) {
    const QString proc = "/proc/" + QString::number(pid);
    QFile status(proc + "/status");
    QByteArray state;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("State:")) state = line;
    for (const QString& task : QDir(proc + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(proc + "/task/" + task + "/comm"), wchan(proc + "/task/" + task + "/wchan");
        if (name.open(QIODevice::ReadOnly) && wchan.open(QIODevice::ReadOnly))
            state += "\n  thread " + name.readAll().trimmed() + " waits in " + wchan.readAll();
    }
    return state.toStdString();
}

// An X server of our own for the length of a test; Xvfb picks a free display.
class VirtualDisplay {
public:
    [[nodiscard]] VirtualDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        // No reset when the last client leaves: a program still connecting then
        // has its connection closed under it and dies of SIGPIPE without a word.
        ChildSpec setup("/usr/bin/Xvfb", {"-displayfd", QString::number(fds[1]), "-nolisten", "tcp",
                                          "-noreset", "-screen", "0", "1280x800x24"});
        setup.inheritFds = {fds[1]};
        setup.stderrFd = ChildSpec::kNull;
        server = ChildProcess::start(setup);
        ::close(fds[1]);
        QByteArray number;
        char ch;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        ::close(fds[0]);
        if (!number.isEmpty()) name = ":" + QString::fromLatin1(number);
    }
    // Asked to end, so that it removes its lock and socket for the next server.
    ~VirtualDisplay() {
        if (!server) return;
        ::kill(server->pid(), SIGTERM);
        server->wait();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The ids of the windows whose titles match the pattern; with `shown`,
    // only those mapped (Qt keeps an unmapped window of the same title).
    QStringList windows(const QString& pattern, bool shown = false) const {
        QProcess search;
        search.setProcessEnvironment(environment());
        search.start("xdotool", shown ? QStringList{"search", "--onlyvisible", "--name", pattern}
                                      : QStringList{"search", "--name", pattern});
        search.waitForFinished();
        return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // The titles of all windows with one, for a failure's message.
    QString titles() const {
        QProcess search;
        search.setProcessEnvironment(environment());
        search.start("xdotool", {"search", "--name", ".", "getwindowname", "%@"});
        search.waitForFinished();
        return QString::fromUtf8(search.readAllStandardOutput());
    }
    // The id of a window whose title matches the pattern, or nothing.
    QString window(const QString& pattern) const { return windows(pattern).value(0); }
    void xdotool(const QStringList& args) const {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start("xdotool", args);
        tool.waitForFinished();
    }
    // Presses `key` over the window until `done` holds, giving each press a
    // second to take effect: a key may be lost while the window is still
    // settling, and pressing again at once could undo what the first did.
    template <class Condition>
    bool pressUntil(const QString& window, const QString& key, Condition done) const {
        // Keys reach the window under the pointer: the bare server has no window manager.
        xdotool({"mousemove", "--window", window, "200", "200"});
        for (int attempt = 0; attempt < 20; ++attempt) {
            xdotool({"key", key});
            if (eventually(done, 1000)) return true;
        }
        return false;
    }
    QString name;

private:
    QProcessEnvironment environment() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        return env;
    }
    std::unique_ptr<ChildProcess> server;
};

}  // namespace testing_support
