// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window as its user meets it: what it shows and what can be pressed,
// found in its widget tree as the user finds them (the strategy buttons by
// their methods' names, the commands by their names, the panes in the
// splitter's order), not in the window's members.
//
//   WindowProbe probe(*window);
//   probe.radio("ginsi")->click();
//   probe.commands().run->trigger();
//   EXPECT_EQ(probe.view().value("output title"), "‣ Progress Log");

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/filedialogs.h"
#include "stelvane/common/widgets/header.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/recentfiles.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/tandelo/core/methods.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"
#include "stelvane/tandelo/gui/documentpart.h"
#include "stelvane/tandelo/gui/main.h"
#include "stelvane/tandelo/gui/methodbutton.h"
#include "stelvane/tandelo/gui/runpart.h"
#include "stelvane/tandelo/gui/runprogress.h"
#include "stelvane/tandelo/gui/texteditinput.h"
#include "stelvane/tandelo/gui/texteditlogger.h"

#include <gtest/gtest.h>
#include <QAbstractState>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStateMachine>
#include <QToolBar>

namespace window_support {

class WindowProbe {
public:
    explicit WindowProbe(stelvane::tandelo::Main& window) : window_(window) {}

    // What the window shows, by name: titles, footers ("(hidden)" when the label is
    // hidden), actions ("shown enabled", "shown disabled", "hidden"), the subheader,
    // the output page ("output" or "log"), the input editor ("writable" or "read-only").
    QMap<QString, QString> view() const {
        using stelvane::tandelo::Main;
        using stelvane::tandelo::Pane;
        const auto footer = [](const Panel* pane) {
            return pane->labelFoot->isVisibleTo(pane) ? pane->labelFoot->text()
                                                      : QStringLiteral("(hidden)");
        };
        const auto shown = [](const QAction* action) {
            if (!action->isVisible()) return QStringLiteral("hidden");
            return action->isEnabled() ? QStringLiteral("shown enabled")
                                       : QStringLiteral("shown disabled");
        };
        const auto flag = [](const Panel* pane) {
            return pane->labelFlag->isVisibleTo(pane) ? pane->labelFlag->text()
                                                      : QStringLiteral("(hidden)");
        };
        const Panel* input = panel(Pane::Input);
        const Panel* output = panel(Pane::Output);
        const Main::Actions actions = commands();
        return {
            {"title", window_.windowTitle()},
            {"input title", input->labelTitle->text()},
            {"output title", output->labelTitle->text()},
            {"input footer", footer(input)},
            {"output footer", footer(output)},
            {"input flag", flag(input)},
            {"output flag", flag(output)},
            {"run", shown(actions.run)},
            {"stop", shown(actions.stop)},
            {"open", shown(actions.open)},
            {"save", shown(actions.save)},
            {"subheader", subheader()->isEnabled() ? "enabled" : "disabled"},
            {"page", stack()->currentWidget() == textLogger() ? "log" : "output"},
            {"input", textInput()->isReadOnly() ? "read-only" : "writable"},
        };
    }

    // The machine's state of that path ("running", "idle/output.failed").
    QAbstractState* state(const char* name) const {
        for (QAbstractState* state : machine()->findChildren<QAbstractState*>())
            if (state->objectName() == QLatin1String(name)) return state;
        ADD_FAILURE() << "the window has no state " << name;
        return nullptr;
    }
    bool inState(const char* name) const {
        return machine()->configuration().contains(state(name));
    }

    // Opens `path` as the user does: the Open command, with the file chosen in its dialog.
    void open(const QString& path) const {
        const stelvane::widgets::FileDialogHook previous = stelvane::widgets::setFileDialogHook(
            [path](const stelvane::widgets::FileRequest&) { return path; });
        commands().open->trigger();
        stelvane::widgets::setFileDialogHook(previous);
    }
    // The commands, found by their names.
    stelvane::tandelo::Main::Actions commands() const {
        const auto named = [this](const char* name) { return one<QAction>(name); };
        return {named("open"), named("save"), named("run"),
                named("stop"), named("find"), named("find_next")};
    }
    // The strategy button that carries the name of the method `key`.
    QRadioButton* radio(const QString& key) const {
        QRadioButton* button = radioOrNull(key);
        if (!button) ADD_FAILURE() << "no strategy button for " << key.toStdString();
        return button;
    }
    // The same, or none where the strip has no button of its own for the method.
    QRadioButton* radioOrNull(const QString& key) const {
        const stelvane::tandelo::Method* method = stelvane::tandelo::findMethod(key);
        if (method)
            for (QRadioButton* button : radios())
                if (button->text() == method->name) return button;
        return nullptr;
    }
    QList<QRadioButton*> radios() const { return subheader()->findChildren<QRadioButton*>(); }
    stelvane::tandelo::MethodButton* moreMethods() const {
        return one<stelvane::tandelo::MethodButton>();
    }

    // The panes in the order they stand, input first.
    Panel* panel(stelvane::tandelo::Pane which) const {
        return qobject_cast<Panel*>(
            splitter()->widget(which == stelvane::tandelo::Pane::Input ? 0 : 1));
    }
    stelvane::tandelo::TextEditInput* textInput() const {
        return one<stelvane::tandelo::TextEditInput>();
    }
    stelvane::tandelo::TextEditOutput* textOutput() const {
        return one<stelvane::tandelo::TextEditOutput>();
    }
    stelvane::tandelo::TextEditLogger* textLogger() const {
        return one<stelvane::tandelo::TextEditLogger>();
    }
    AlignmentPane* outputPane() const { return one<AlignmentPane>(); }
    stelvane::tandelo::RunProgress* runProgress() const {
        return one<stelvane::tandelo::RunProgress>();
    }
    // The output pane's pages: the result and the log.
    QStackedLayout* stack() const {
        for (QStackedLayout* stack : window_.findChildren<QStackedLayout*>())
            if (stack->indexOf(textLogger()) >= 0) return stack;
        ADD_FAILURE() << "no page holds the log";
        return nullptr;
    }
    SearchWidget* searchWidget() const { return one<SearchWidget>(); }
    Header* header() const { return one<Header>(); }
    Subheader* subheader() const { return one<Subheader>(); }
    QSplitter* splitter() const { return one<QSplitter>({}, Qt::FindDirectChildrenOnly); }
    StatusLine* statusLine() const { return one<StatusLine>(); }
    // Behind the header's last button.
    QMenu* menu() const { return header()->toolbar->actions().constLast()->menu(); }
    RecentFilesMenu* recentFiles() const { return one<RecentFilesMenu>(); }
    QStateMachine* machine() const { return one<QStateMachine>(); }
    // The panes, for the most of a file that their text views read.
    stelvane::tandelo::Panes* panes() const { return one<stelvane::tandelo::Panes>(); }
    // The document: the input's file, and whether the result on show was saved.
    stelvane::tandelo::DocumentPart* document() const {
        return one<stelvane::tandelo::DocumentPart>();
    }
    // The runs: the analysis, the latest runner, the run's and the shown results' directories.
    stelvane::tandelo::RunPart* runs() const { return one<stelvane::tandelo::RunPart>(); }

private:
    // The window's only T (of that name), or a failure that says there are others.
    template <class T>
    T* one(const char* name = {},
           Qt::FindChildOptions options = Qt::FindChildrenRecursively) const {
        const QList<T*> found = window_.findChildren<T*>(QString::fromLatin1(name), options);
        if (found.size() != 1)
            ADD_FAILURE() << found.size() << " of " << T::staticMetaObject.className() << " "
                          << (name ? name : "");
        return found.value(0);
    }

    stelvane::tandelo::Main& window_;
};

}  // namespace window_support
