// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window as a user sees it, and a fixture that opens one in a private
// temporary folder (its working directories land there), with settings of its own.

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/common/widgets/tooldialog.h"
#include "stelvane/tandelo/gui/editpart.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"
#include "stelvane/tandelo/gui/windowprobe.h"
#include "support/qtprinters.h"
#include "support/settingsfolder.h"
#include "support/signalwait.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStateMachine>
#include <QTemporaryDir>
#include <QTest>

namespace window_support {

using namespace stelvane;
using namespace stelvane::tandelo;

// What the window shows, by name (see WindowProbe::view).
inline QMap<QString, QString> viewOf(Main& window) {
    return WindowProbe(window).view();
}

// The entries of `expected` that the view shows otherwise, as "key: seen (expected)".
inline QStringList differences(const QMap<QString, QString>& view,
                               const QMap<QString, QString>& expected) {
    QStringList found;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (view.value(it.key()) != it.value())
            found << it.key() + ": \"" + view.value(it.key()) + "\" (expected \"" + it.value() +
                         "\")";
    return found;
}

inline const QMap<QString, QString> kInitialView{
    {"title", "Tandelo"},         {"input title", "‣ Input"},
    {"output title", "‣ Output"}, {"input footer", "Waiting for sequences."},
    {"output footer", "-"},       {"input flag", "(hidden)"},
    {"output flag", "(hidden)"},  {"run", "shown disabled"},
    {"stop", "hidden"},           {"open", "shown enabled"},
    {"save", "shown disabled"},   {"subheader", "enabled"},
    {"page", "output"},           {"input", "writable"},
};

class WindowTest : public ::testing::Test {
public:
    void SetUp() override {
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        startWindow();
    }
    // A new window, as the program's next start would make.
    void startWindow() {
        started = false;
        window.reset();
        window = std::make_unique<Main>(nullptr, [this](Main*) { started = true; });
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return started; }, 10000));
    }
    void TearDown() override {
        window.reset();
        if (previousTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTmp);
    }
    // The window as its user meets it.
    WindowProbe probe() const { return WindowProbe(*window); }
    bool inState(const char* name) const { return probe().inState(name); }
    QStringList workingDirectories() const {
        return QDir(tmp.path()).entryList({"tandelo_*"}, QDir::Dirs);
    }
    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString path = files.filePath(name);
        FileIO::open(path, "w")->writeBytes(content);
        return path;
    }

    // Triggers Run with the strategy and waits for the machine to be idle again,
    // answering every box with `answer`; the texts of the boxes it saw.
    QStringList runToEnd(const char* strategy,
                         QMessageBox::StandardButton answer = QMessageBox::Ok) {
        MessageBoxResponder responder(answer);
        probe().radio(strategy)->click();
        probe().commands().run->trigger();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !window->loading() && !inState("running"); }, 120000));
        return responder.texts();
    }
    // Opens as the user's command does, and waits until the file is read.
    void openFile(const QString& path) {
        probe().open(path);
        settle();
    }
    // Waits until nothing is read or written off the thread for the window.
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->loading(); }, 60000));
    }
    // Find Next as the user triggers it, once the text views and the alignment view are done.
    void findNext(const QString& text) {
        probe().searchWidget()->setText(text);
        QSignalSpy applied(window.get(), &Main::findApplied);
        QSignalSpy aligned(probe().outputPane()->view(), &AlignmentView::searchFinished);
        const bool alignment = probe().outputPane()->showsAlignment();
        probe().commands().findNext->trigger();
        ASSERT_TRUE(testing_support::waitForCount(applied, 1, 10000));
        if (alignment) {
            ASSERT_TRUE(testing_support::waitForCount(aligned, 1, 10000));
        }
    }
    // A pane's footer as shown: "input" or "output".
    QString footer(const char* pane) const {
        return viewOf(*window).value(pane + QString(" footer"));
    }
    // Lets every event queued so far be handled.
    void drainEvents() {
        bool reached = false;
        QMetaObject::invokeMethod(
            window.get(), [&reached] { reached = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&reached] { return reached; }));
    }

    QTemporaryDir settingsDir;
    testing_support::SettingsFolder settings{settingsDir.path()};
    QTemporaryDir journalDir;  // where the window's edits are journalled
    JournalFolder journals{journalDir.path()};
    QTemporaryDir tmp;    // TMPDIR of the window
    QTemporaryDir files;  // the user's files
    QByteArray previousTmp;
    bool started = false;
    std::unique_ptr<Main> window;
};

}  // namespace window_support
