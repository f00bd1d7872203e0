// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The fixture of every tandelo-align test: a private TMPDIR that must end
// empty, with no program still at work in it; a scratch folder to run in; a
// run's outcome in one call. Scripts find the program as "$ALIGN", and "$AS"
// runs a command as nobody.
//
//   TEST_F(Cli, Example) {
//       const Outcome o = run({"-s", "fftns1", dataFile("sh3-4.fa")});
//       EXPECT_EQ(o.code, 0);
//       EXPECT_TRUE(lastLine(o.err).startsWith("Results: "));
//   }

#include "stelvane/tandelo/cli/running.h"
#include "support/coresupport.h"

#include <gtest/gtest.h>
#include <QThread>
#include <optional>

namespace testing_support {

struct Outcome {
    int code;  // as a shell gives it: 128 + a signal
    QByteArray out, err;
};

inline QByteArray lastLine(const QByteArray& text) {
    return text.trimmed().split('\n').last();
}

// Polls until `condition` holds, up to a deadline.
inline bool eventually(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet("TMPDIR")) oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        qputenv("ALIGN", TANDELO_ALIGN);
        qputenv("AS", "setpriv --reuid=65534 --regid=65534 --clear-groups");
    }
    void TearDown() override {
        if (oldTmp_)
            qputenv("TMPDIR", *oldTmp_);
        else
            qunsetenv("TMPDIR");
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        // A killed program may take a moment to be gone.
        EXPECT_TRUE(eventually([&] { return processesWorkingIn(tmp_.path()).isEmpty(); }));
    }

    Running::Setup inScratch() const {
        Running::Setup setup;
        setup.directory = scratch_.path();
        return setup;
    }
    QString scratch(const QString& name) const { return QDir(scratch_.path()).filePath(name); }
    QString file(const QString& name, const QByteArray& bytes) const {
        FileIO::open(scratch(name), "w")->writeBytes(bytes);
        return scratch(name);
    }
    // What is left in TMPDIR.
    QStringList leftovers() const {
        return QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    Outcome run(const QStringList& args) const {
        Running running(args, inScratch());
        const int code = running.finish();
        return {code, running.out, running.err};
    }

    // Enough work for G-INS-i to be busy for a while.
    QString busyInput() const { return file("busy.fa", proteinFamily(60, 400)); }
    // Waits until a G-INS-i run of busyInput() has its engine program at work.
    bool becomesBusy(Running& running) const {
        return running.waitFor([&] {
            return running.err.contains("All-to-all") && !processesWorkingIn(tmp_.path()).isEmpty();
        });
    }

    QTemporaryDir tmp_, scratch_;

private:
    std::optional<QByteArray> oldTmp_;
};

}  // namespace testing_support
