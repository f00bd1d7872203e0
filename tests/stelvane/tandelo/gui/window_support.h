// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window as a user sees it, and a fixture that opens one in a private
// temporary folder (its working directories land there), with settings of its own.

#include "stelvane/common/io/fileio.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/common/widgets/tooldialog.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"
#include "support/qtprinters.h"
#include "support/settingsfolder.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStateMachine>
#include <QTemporaryDir>
#include <QTest>

namespace window_support {

using namespace stelvane;
using namespace stelvane::tandelo;

// What the window shows, by name: titles, footers ("(hidden)" when the label is
// hidden), actions ("shown enabled", "shown disabled", "hidden"), the subheader,
// the output page ("output" or "log"), the input editor ("writable" or "read-only").
inline QMap<QString, QString> viewOf(const Main& window) {
    const auto footer = [](const Panel* pane) {
        return pane->labelFoot->isVisibleTo(const_cast<Panel*>(pane)) ? pane->labelFoot->text()
                                                                      : QStringLiteral("(hidden)");
    };
    const auto shown = [](const QAction* action) {
        if (!action->isVisible()) return QStringLiteral("hidden");
        return action->isEnabled() ? QStringLiteral("shown enabled")
                                   : QStringLiteral("shown disabled");
    };
    const auto flag = [](const Panel* pane) {
        return pane->labelFlag->isVisibleTo(const_cast<Panel*>(pane)) ? pane->labelFlag->text()
                                                                      : QStringLiteral("(hidden)");
    };
    const Panel* input = window.panel(Main::Pane::Input);
    const Panel* output = window.panel(Main::Pane::Output);
    return {
        {"title", window.windowTitle()},
        {"input title", input->labelTitle->text()},
        {"output title", output->labelTitle->text()},
        {"input footer", footer(input)},
        {"output footer", footer(output)},
        {"input flag", flag(input)},
        {"output flag", flag(output)},
        {"run", shown(window.commands.run)},
        {"stop", shown(window.commands.stop)},
        {"open", shown(window.commands.open)},
        {"save", shown(window.commands.save)},
        {"subheader", window.subheader->isEnabled() ? "enabled" : "disabled"},
        {"page", window.stack->currentWidget() == window.textLogger ? "log" : "output"},
        {"input", window.textInput->isReadOnly() ? "read-only" : "writable"},
    };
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
    bool inState(const char* name) const {
        for (const QAbstractState* state : window->machine->configuration())
            if (state->objectName() == QLatin1String(name)) return true;
        return false;
    }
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
        window->radio[strategy]->click();
        window->commands.run->trigger();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !window->loading() && !inState("running"); }, 120000));
        return responder.texts();
    }
    // Opens as the user's command does, and waits until the file is read.
    void openFile(const QString& path) {
        window->handleOpen(false, path);
        settle();
    }
    // Waits until nothing is read or written off the thread for the window.
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->loading(); }, 60000));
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
    QTemporaryDir tmp;    // TMPDIR of the window
    QTemporaryDir files;  // the user's files
    QByteArray previousTmp;
    bool started = false;
    std::unique_ptr<Main> window;
};

}  // namespace window_support
