// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Shared helpers of the core tests: a recording engine for option sets, a
// capturing stream, the real `mafft` command to compare alignments with, and a
// narrowed CPU affinity.

#include "stelvane/common/errors.h"
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/common/process/childprocess.h"
#include "stelvane/tandelo/core/engine.h"
#include "support/affinity.h"
#include "support/qtprinters.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace testing_support {

using namespace stelvane;
using namespace stelvane::tandelo;

struct CaptureStream : TextStream {
    void write(const QString& text) override {
        if (onWrite) onWrite(text);
        writes << text;
    }
    bool writable() const override { return true; }
    QString text() const { return writes.join(QString()); }
    QStringList writes;
    std::function<void(const QString&)> onWrite;
};

// One record per sequence of the input the options name, all of one length:
// a token alignment that the driver's check accepts.
inline QByteArray tokenAlignment(const OptionSet& options) {
    QFile input(std::get<QString>(*options.find(QStringLiteral("i"))));
    QByteArray text;
    if (input.open(QIODevice::ReadOnly))
        for (const QByteArray& line : input.readAll().split('\n'))
            if (line.startsWith('>')) text += line + "\nAC\n";
    return text;
}

// Records what each routine receives. countlen answers with `counts` unless a
// real engine is given for it; the alignment routines leave a token alignment
// so that the driver sees one (never compared with anything).
struct RecordingEngine : Engine {
    struct Call {
        QString routine;
        OptionSet options;
    };
    CountLen countlen(const QString& path, const EngineStreams& streams) override {
        calls.append({QStringLiteral("countlen"), OptionSet().add("i", path)});
        return realCount ? realCount->countlen(path, streams) : counts;
    }
    void disttbfast(const OptionSet& options, const EngineStreams& streams) override {
        calls.append({QStringLiteral("disttbfast"), options});
        streams.out->write(QString::fromUtf8(leftAlignment(options)));
    }
    void tbfast(const OptionSet& options, const EngineStreams&) override {
        calls.append({QStringLiteral("tbfast"), options});
        FileIO::open(QStringLiteral("pre"), QStringLiteral("w"))
            ->writeBytes(leftAlignment(options));
    }
    void dvtditr(const OptionSet& options, const EngineStreams&) override {
        calls.append({QStringLiteral("dvtditr"), options});
    }
    void dndpre(const OptionSet& options, const EngineStreams&) override {
        calls.append({QStringLiteral("dndpre"), options});
    }
    void call(const QString& program, const OptionSet& options,
              const EngineStreams& streams) override {
        calls.append({program, options});
        if (program == "setdirection")
            streams.out->write(QString::fromUtf8(
                FileIO::open(QStringLiteral("infile"), QStringLiteral("r"))->readAll()));
        if (program == "addsingle")
            FileIO::open(QStringLiteral("pre"), QStringLiteral("w"))
                ->writeBytes(leftAlignment(options));
    }
    void splittbfast(const OptionSet& options, const EngineStreams& streams) override {
        calls.append({QStringLiteral("splittbfast"), options});
        streams.out->write(QString::fromUtf8(leftAlignment(options)));
    }
    QStringList routines() const {
        QStringList names;
        for (const Call& call : calls) names << call.routine;
        return names;
    }
    const OptionSet& options(const QString& routine) const {
        for (const Call& call : calls)
            if (call.routine == routine) return call.options;
        throw KeyError(routine);
    }
    QList<Call> calls;
    QByteArray leftAlignment(const OptionSet& options) const {
        return alignment ? *alignment : tokenAlignment(options);
    }
    CountLen counts{4, 154, 141, QStringLiteral("p"), QStringLiteral("0.1")};
    Engine* realCount = nullptr;
    std::optional<QByteArray> alignment;  // what the alignment routines leave, if not the token
};

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileError(QStringLiteral("Cannot read ") + path);
    return file.readAll();
}

// `text` as one gzip member, as gzip writes it; members one after another are
// what BGZF writes.
inline QByteArray gzipped(const QByteArray& text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

inline QString dataFile(const char* name) {
    return QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name);
}

// The `mafft` command's alignment of `input` with the given options.
inline QByteArray mafftCommand(const QStringList& options, const QString& input) {
    QTemporaryDir dir;
    const QString outPath = dir.filePath(QStringLiteral("out"));
    auto out = FileIO::open(outPath, QStringLiteral("w"));
    ChildSpec setup(QStringLiteral("/usr/bin/mafft"),
                    options + QStringList{QStringLiteral("--quiet"), input});
    setup.stdoutFd = out->fileno();
    setup.stderrFd = ChildSpec::kNull;
    if (ChildProcess::start(setup)->wait() != 0)
        throw RuntimeError(QStringLiteral("mafft failed on ") + input);
    out->close();
    return readAll(outPath);
}

// `count` protein sequences of `length` letters, unrelated enough to keep
// G-INS-i busy for a while; the same text every time.
inline QByteArray proteinFamily(int count, int length) {
    QByteArray text;
    for (int s = 0; s < count; ++s) {
        QByteArray seq;
        for (int i = 0; i < length; ++i)
            seq.append("ACDEFGHIKLMNPQRSTVWY"[(i * 7 + s * (i % 5 + 1)) % 20]);
        text += ">s" + QByteArray::number(s) + "\n" + seq + "\n";
    }
    return text;
}

// Processes whose working directory lies in `dir`: MAFFT's programs run inside the working
// directory.
inline QStringList processesWorkingIn(const QString& dir) {
    QStringList found;
    for (const QString& pid :
         QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs))
        if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/cwd"))
                .symLinkTarget()
                .startsWith(dir))
            found << pid;
    return found;
}

inline const QStringList kGinsi{QStringLiteral("--globalpair"), QStringLiteral("--maxiterate"),
                                QStringLiteral("1000")};
inline const QStringList kFftns1{QStringLiteral("--retree"), QStringLiteral("1"),
                                 QStringLiteral("--maxiterate"), QStringLiteral("0")};

}  // namespace testing_support
