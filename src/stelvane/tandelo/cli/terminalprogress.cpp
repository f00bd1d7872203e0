// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/cli/terminalprogress.h"

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/rawio.h"
#include "stelvane/common/io/streamholder.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace stelvane::tandelo {

namespace {

constexpr int kBarWidth = 20;
constexpr qint64 kRedrawMs = 100;  // often enough to look alive, seldom enough to cost nothing
constexpr qsizetype kTail = 4096;

int columns(int fd) {
    winsize size{};
    return ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

}  // namespace

struct TerminalProgress::State {
    int fd;
    std::unique_ptr<ProgressReader> reader;
    QString tail;  // the child's last text: its own last words end it after a failure
    QElapsedTimer drawn;
    bool shown = false, succeeded = false, ended = false;

    // The line goes around the standard streams' bookkeeping, which tells
    // whether a message needs a line end first: erased, it leaves none behind.
    void put(const QString& text) {
        try {
            writeAll(fd, text.toUtf8(), QStringLiteral("standard error"));
        } catch (const std::exception&) {
            // A terminal that has gone takes no progress; the run goes on.
        }
    }
    void draw(bool force) {
        if (ended || (!force && drawn.isValid() && drawn.elapsed() < kRedrawMs)) return;
        drawn.start();
        put(QLatin1Char('\r') + line(reader->snapshot(), columns(fd)) + QStringLiteral("\x1b[K"));
        shown = true;
    }
    void erase() {
        if (shown) put(QStringLiteral("\r\x1b[K"));
        shown = false;
    }
    void take(const QString& text) {
        if (ended) return;
        const QString before = reader->snapshot().stage;
        reader->feed(text);
        tail = (tail + text).right(kTail);
        draw(reader->snapshot().stage != before);
    }
    void pass(const QString& text) {
        erase();
        StdIO(fd).write(text);
    }
    void end() {
        if (ended) return;
        erase();
        ended = true;
        if (succeeded) return;
        const QString prefix = QCoreApplication::applicationName() + QStringLiteral(": ");
        const qsizetype from = tail.lastIndexOf(prefix);
        if (from >= 0 && (from == 0 || tail[from - 1] == QLatin1Char('\n')))
            StdIO(fd).write(tail.mid(from));
    }
};

namespace {

class Sink : public TextStream {
public:
    Sink(std::shared_ptr<TerminalProgress::State> state, bool mafft)
        : state_(std::move(state)), mafft_(mafft) {}
    void write(const QString& text) override {
        if (mafft_)
            state_->take(text);
        else
            state_->pass(text);
    }
    bool writable() const override { return true; }

private:
    std::shared_ptr<TerminalProgress::State> state_;
    bool mafft_;
};

}  // namespace

TerminalProgress::TerminalProgress(const QString& strategyKey, bool verbose, int fd) {
    if (verbose || !::isatty(fd)) return;
    state_ = std::make_shared<State>();
    state_->fd = fd;
    state_->reader = std::make_unique<ProgressReader>(programsForStrategy(strategyKey));
}

TerminalProgress::~TerminalProgress() {
    if (state_) state_->end();
}

bool TerminalProgress::active() const {
    return state_ != nullptr;
}

TextStreamPtr TerminalProgress::mafftText() const {
    return state_ ? std::make_shared<Sink>(state_, true) : nullptr;
}

TextStreamPtr TerminalProgress::report() const {
    return state_ ? std::make_shared<Sink>(state_, false)
                  : standardStreams().stream(QStringLiteral("stderr"));
}

void TerminalProgress::succeeded() {
    if (state_) state_->succeeded = true;
}

QString TerminalProgress::line(const ProgressSnapshot& now, int width) {
    const int filled = int(now.fraction * kBarWidth);
    QString tail =
        QStringLiteral(" [%1%2] %3% %4")
            .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('-')))
            .arg(int(now.fraction * 100), 3)
            .arg(formatClock(now.elapsed));
    const QString left = now.timeLeftText();
    if (!left.isEmpty()) tail += QStringLiteral(", ") + left;
    const QString label = now.label.isEmpty() ? QStringLiteral("Starting") : now.label;
    // The last column stays free: a terminal that wraps there would break the rewrite.
    const qsizetype room = std::max<qsizetype>(0, width - 1 - tail.size());
    return (label.left(room) + tail).left(std::max(0, width - 1));
}

}  // namespace stelvane::tandelo
