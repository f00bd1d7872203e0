// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program's only window: the strategy choice (StrategyChoice), the input
// editor and the output and log views (Panes), find (FindPart), the document
// (DocumentPart), the runs (RunPart), and the commands behind its toolbar.
// Its behaviour over time is a state machine driven by the events that
// postAction posts.
//
//   Main window(nullptr, [](Main* w) { w->handleOpen("families.fa"); });
//   window.show();             // the machine starts, then the hook runs
//   app.exec();
//
// Construction runs skin (the application-wide palette), draw (widgets), act
// (actions) and cog (the state machine), in that order.

#include "stelvane/common/threading/errorptr.h"
#include "stelvane/common/threading/latesttask.h"
#include "stelvane/common/widgets/busycursor.h"
#include "stelvane/common/widgets/tooldialog.h"
#include "stelvane/tandelo/gui/documentpart.h"
#include "stelvane/tandelo/gui/inputwindow.h"
#include "stelvane/tandelo/gui/panes.h"
#include "stelvane/tandelo/gui/seqedit.h"

#include <QMap>
#include <functional>
#include <memory>
#include <optional>

class Header;
class Panel;
class QAbstractState;
class QAction;
class QMenu;
class QStateMachine;
class StatusLine;
class Subheader;

namespace stelvane {
class RecoveredJournal;
class TaggedTransition;
}  // namespace stelvane

namespace stelvane::tandelo {

class EditPart;
class FindPart;
class RunPart;
class StrategyChoice;

class Main : public ToolDialog, public InputWindow {
    Q_OBJECT

public:
    using StartHook = std::function<void(Main*)>;
    // The window's commands; Find works anywhere in it, Find Next in the search field.
    struct Actions {
        QAction* open = nullptr;
        QAction* save = nullptr;
        QAction* run = nullptr;
        QAction* stop = nullptr;
        QAction* find = nullptr;
        QAction* findNext = nullptr;
    };

    // `init` is called once with the window, after its state machine has started.
    explicit Main(QWidget* parent = nullptr, StartHook init = {});
    ~Main() override;

    // The path of a toolkit icon under "icons/svg".
    static QString get_icon(const QString& fileName);

    void postAction(Action action, const QVariantList& args = {},
                    const QVariantMap& kwargs = {}) override;

    // A file, a result or a run's input is being read or written off the thread.
    bool loading() const { return _inputLoad.busy() || _outputLoad.busy() || _prepare.busy(); }
    // Opens the file as the Open command does once a name is chosen.
    void handleOpen(const QString& fileName) override { handleOpen(false, fileName); }

    const QString title = QStringLiteral("Tandelo");

    const Actions& commands() const { return commands_; }
    // A run is going.
    bool running() const;

    // An ending signal closes the window: the unsaved edits' journal stays for
    // the next start to recover, where a close the user confirmed removes it.
    void keepRecoveryOnClose() { keepRecovery_ = true; }

    // What a failure box says to do when the error's message does not.
    static const QString openAdvice, saveAdvice, runAdvice;

signals:
    void actionSignal(stelvane::tandelo::Action action, const QVariantList& args,
                      const QVariantMap& kwargs);
    // Find next has moved the views' selections (searching takes place off the thread).
    void findApplied();

protected:
    std::optional<bool> filterReject() override;
    QString quitWarning() const override;
    void showEvent(QShowEvent* event) override;

private:
    QString file() const override;
    void setFile(const QString& path) override;
    // The states of the window's machine; each carries its path ("idle/input.none")
    // as its object name.
    enum class State {
        Idle,
        Input,
        InputNone,
        InputFile,
        InputRaw,
        InputRawUnknown,
        InputRawCalculated,
        InputLast,
        Output,
        OutputNone,
        OutputComplete,
        OutputFailed,
        OutputUpdated,
        OutputOpened,
        OutputLast,
        Running,
    };

    void skin();
    void draw();
    void act();
    void cog();
    void makeMenu();
    void makeStates();
    void makeTransitions();
    void assignStates();
    // A new transition on actionSignal that fires for `action` only.
    TaggedTransition* taggedTransition(Action action);
    // The commands. handleOpen asks for a file unless it is given one.
    void handleOpen(bool checked, const QString& fileName = {});
    void handleStop();
    void handleSave();
    void handleRun();
    void handleFind();
    void handleFindNext();
    QString resultsTitle() const;
    // An edit showed: the output's title marks unsaved edits, its footer says what it holds.
    void showEdited(const QString& note);
    // Asks before unsaved edits would be lost by `doing` ("open another file"); true: go on.
    bool mayDropEdits(const QString& doing);
    // Offers the edits that a program ended without saving left in journals.
    void offerRecovery();
    void recover(RecoveredJournal journal);

    // The latest run's outcome.
    void handleDone(const QString& results, const QString& strategy);
    void handleFailed(const ErrorPtr& error);
    void failRun(const ErrorPtr& error);
    bool prepareRun();
    // Asks before a run whose distances would not fit in memory; false: not to run.
    bool confirmLargeInput();
    // `note`, when given, starts the run's log.
    void startRun(const QString& note = {});
    // Reads `name` on `task` into the input view, then calls `then`, if given.
    void loadInput(LatestTask& task, const QString& name, std::function<void()> then);
    void showOpened(const QString& name, DocumentPart::Opened opened);
    void showResult(const QString& results, const QString& strategy, Preview preview);
    // A footer saying what is loading, and the one it covered, back once done.
    void showLoading(Panel* pane, std::optional<QString>& covered, const QString& what);
    void endLoading(Panel* pane, std::optional<QString>& covered);

    QStateMachine* machine = nullptr;
    QAbstractState* state(State which) const { return states_.value(which); }

    Header* header = nullptr;
    Subheader* subheader = nullptr;
    StatusLine* statusLine = nullptr;  // the status tip of what the pointer is over
    Actions commands_;
    QMenu* menu = nullptr;  // every action with its shortcut, from the header's Menu button
    Panes* panes_ = nullptr;
    StrategyChoice* strategy_ = nullptr;
    FindPart* find_ = nullptr;
    RunPart* runs_ = nullptr;
    DocumentPart* document_ = nullptr;
    EditPart* edits_ = nullptr;
    bool keepRecovery_ = false;
    QMap<State, QAbstractState*> states_;
    // Reading, counting and searching happen on the pool; only the latest of each counts.
    LatestTask _inputLoad{this};
    LatestTask _outputLoad{this};
    LatestTask _prepare{this};
    std::optional<widgets::BusyCursor> _inputBusy;
    std::optional<widgets::BusyCursor> _outputBusy;
    std::optional<QString> _inputFootCovered;
    std::optional<QString> _outputFootCovered;
};

}  // namespace stelvane::tandelo
