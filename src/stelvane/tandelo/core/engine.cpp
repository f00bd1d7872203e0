#include "stelvane/tandelo/core/engine.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/threading/childprocess.h"
#include "stelvane/tandelo/core/textfile.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace stelvane::tandelo {

namespace {

constexpr int kTailLines = 4;

struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Text a program writes to a pipe, passed on to a stream as it arrives.
struct Relay {
    Fd read;
    TextStreamPtr stream;
    QByteArray* capture = nullptr;
    QString* tail = nullptr;
    QStringDecoder decoder{QStringDecoder::Utf8};

    void pass(const char* data, qsizetype size) {
        if (capture) capture->append(data, size);
        const QString text = decoder.decode(QByteArrayView(data, size));
        if (tail) {
            *tail += text;
            if (tail->size() > 4096) tail->remove(0, tail->size() - 4096);
        }
        if (!text.isEmpty()) stream->write(text);
    }
};

QString lastLines(const QString& text) {
    QString cleaned = text;
    cleaned.replace(QLatin1Char('\r'), QLatin1Char('\n')).remove(QLatin1Char('\b'));
    QStringList lines;
    for (const QString& line : cleaned.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines.mid(std::max<qsizetype>(0, lines.size() - kTailLines)).join(QStringLiteral(" / "));
}

}  // namespace

Engine::Engine()
    : StreamHolder({{QStringLiteral("stdout"), std::make_shared<StdIO>(1)},
                    {QStringLiteral("stderr"), std::make_shared<StdIO>(2)}}) {}

MafftEngine::MafftEngine(QString folder)
    : folder_(folder.isEmpty() ? QStringLiteral(TANDELO_MAFFT_LIBEXEC) : std::move(folder)) {}

QString MafftEngine::program(const QString& name) const {
    const QString path = folder_ + QLatin1Char('/') + name;
    if (!QFileInfo(path).isExecutable())
        throw EngineError(
            QStringLiteral(
                "MAFFT is not installed: its program %1 was not found in %2. Install "
                "MAFFT 7 (the Debian package 'mafft': apt-get install mafft) and try again.")
                .arg(name, folder_));
    return path;
}

QStringList MafftEngine::argumentsFor(const QString& program, const OptionSet& options) {
    QStringList args;
    if (program == QLatin1String("tbfast")) {
        args << QStringLiteral("_");
        if (const auto* pair = options.find(QStringLiteral("pair")))
            if (const auto* nested = std::get_if<std::shared_ptr<const OptionSet>>(pair))
                args << (*nested)->arguments();
        args << QStringLiteral("_");
    }
    return args + options.arguments();
}

QByteArray MafftEngine::run(const QString& name, const QStringList& arguments, bool captureStdout) {
    ChildSpec spec(program(name), arguments);
    Relay relays[2];
    QByteArray captured;
    QString errTail;
    const TextStreamPtr out = stream(QStringLiteral("stdout"));
    const TextStreamPtr err = stream(QStringLiteral("stderr"));
    int* targets[2] = {&spec.stdoutFd, &spec.stderrFd};
    const TextStreamPtr streams[2] = {out, err};
    Fd writeEnds[2];
    for (int i = 0; i < 2; ++i) {
        // A file takes the program's bytes directly; everything else, and standard
        // error always (its last lines belong in a failure's message), goes through a pipe.
        const bool direct = i == 0 && !captureStdout && out->fileno() >= 0;
        if (direct) {
            *targets[i] = out->fileno();
            continue;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw EngineError(QStringLiteral("Cannot run %1: %2")
                                  .arg(name, QString::fromLocal8Bit(strerror(errno))));
        relays[i].read.fd = fds[0];
        writeEnds[i].fd = fds[1];
        relays[i].stream = streams[i];
        *targets[i] = fds[1];
    }
    relays[0].capture = captureStdout ? &captured : nullptr;
    relays[1].tail = &errTail;

    auto child = ChildProcess::start(spec);
    writeEnds[0].reset();
    writeEnds[1].reset();
    char buffer[65536];
    for (;;) {
        pollfd items[2];
        int count = 0;
        Relay* owners[2];
        for (Relay& relay : relays) {
            if (relay.read.fd < 0) continue;
            items[count] = {relay.read.fd, POLLIN, 0};
            owners[count++] = &relay;
        }
        if (count == 0) break;
        if (::poll(items, nfds_t(count), -1) < 0) {
            if (errno == EINTR) continue;
            throw EngineError(QStringLiteral("Cannot follow %1: %2")
                                  .arg(name, QString::fromLocal8Bit(strerror(errno))));
        }
        for (int i = 0; i < count; ++i) {
            if (!items[i].revents) continue;
            const ssize_t n = ::read(items[i].fd, buffer, sizeof buffer);
            if (n > 0)
                owners[i]->pass(buffer, n);
            else if (n == 0 || errno != EINTR)
                owners[i]->read.reset();
        }
    }
    const int code = child->wait();
    if (code == 0) return captured;
    const QString said = lastLines(errTail);
    const QString how = code > 0 ? QStringLiteral("failed with exit status %1").arg(code)
                                 : QStringLiteral("was killed by signal %1 (%2)")
                                       .arg(-code)
                                       .arg(QString::fromLocal8Bit(strsignal(-code)));
    throw EngineError(
        QStringLiteral("MAFFT's %1 %2%3")
            .arg(name, how, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
}

CountLen MafftEngine::countlen(const QString& path) {
    program(QStringLiteral("countlen"));  // a missing installation is the first thing to say
    // The window counts whatever the user opens: give countlen a copy it can read.
    const TextFileFacts facts = inspectTextFile(path);
    if (facts.hasNul) refuseBinary(path);
    QString input = path;
    std::unique_ptr<QTemporaryDir> copyDir;
    if (facts.needsNormalising()) {
        copyDir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                  QStringLiteral("/tandelo_count_XXXXXX"));
        input = copyDir->filePath(QStringLiteral("input"));
        normaliseLineEnds(path, input);
    }
    const QString answer =
        QString::fromUtf8(run(QStringLiteral("countlen"), {QStringLiteral("-i"), input}, true));
    // "4 x 154 - 141 p nfreq=0.098160"
    const QStringList words = answer.simplified().split(QLatin1Char(' '));
    CountLen result;
    bool ok[3] = {false, false, false};
    if (words.size() >= 6) {
        result.sequences = words[0].toLongLong(&ok[0]);
        result.longest = words[2].toLongLong(&ok[1]);
        result.shortest = words[4].toLongLong(&ok[2]);
        result.type = words[5];
        result.nfreq = words.value(6).section(QLatin1Char('='), 1);
    }
    if (!(ok[0] && ok[1] && ok[2]))
        throw EngineError(QStringLiteral("MAFFT's countlen gave an answer that cannot be read: %1")
                              .arg(answer.trimmed()));
    return result;
}

namespace {
// The alignment programs read the file under "i" relative to the current directory.
void checkAlignmentInput(const OptionSet& options) {
    const auto* input = options.find(QStringLiteral("i"));
    const auto* path = input ? std::get_if<QString>(input) : nullptr;
    if (!path || !QFileInfo(*path).isFile()) return;  // the program says what is missing
    const TextFileFacts facts = inspectTextFile(*path);
    if (facts.hasNul) refuseBinary(*path);
    if (facts.needsNormalising())
        throw ValueError(
            QStringLiteral(
                "%1 has carriage returns or no line end after its last line, which MAFFT "
                "cannot read; copy it with its line ends normalised first.")
                .arg(*path));
}
}  // namespace

void MafftEngine::disttbfast(const OptionSet& options) {
    checkAlignmentInput(options);
    run(QStringLiteral("disttbfast"), argumentsFor(QStringLiteral("disttbfast"), options), false);
}

void MafftEngine::tbfast(const OptionSet& options) {
    checkAlignmentInput(options);
    run(QStringLiteral("tbfast"), argumentsFor(QStringLiteral("tbfast"), options), false);
}

void MafftEngine::dvtditr(const OptionSet& options) {
    run(QStringLiteral("dvtditr"), argumentsFor(QStringLiteral("dvtditr"), options), false);
}

Engine& engine() {
    static MafftEngine binding;
    return binding;
}

}  // namespace stelvane::tandelo
