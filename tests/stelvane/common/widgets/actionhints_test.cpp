// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Tooltips that name shortcuts, the status line, and notes over a panel's footer.
#include "stelvane/common/widgets/actionhints.h"
#include "stelvane/common/widgets/panel.h"
#include "stelvane/common/widgets/panelnote.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "support/qtprinters.h"

namespace {

struct TipCase {
    const char* name;
    const char* text;
    const char* shortcut;
    const char* tip;
};

std::ostream& operator<<(std::ostream& out, const TipCase& c) {
    return out << c.name;
}

const TipCase tipCases[] = {
    {"Shortcut", "&Run", "Ctrl+R", "Run (Ctrl+R)"},
    {"FunctionKey", "&Find Next", "F3", "Find Next (F3)"},
    {"NoShortcut", "&Stop", "", "Stop"},
    {"LiteralAmpersand", "Save && &Quit", "Ctrl+Shift+Q", "Save & Quit (Ctrl+Shift+Q)"},
    {"TrailingAmpersand", "Trailing&", "", "Trailing&"},
};

class TipWithShortcut : public testing::TestWithParam<TipCase> {};

}  // namespace

TEST_P(TipWithShortcut, NamesTheShortcutAfterTheTextWithoutItsMnemonic) {
    QAction action(GetParam().text);
    action.setShortcut(QKeySequence(GetParam().shortcut));
    stelvane::widgets::tipWithShortcut(&action);
    EXPECT_EQ(action.toolTip(), GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(Cases, TipWithShortcut, testing::ValuesIn(tipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusLine, ShowsTheStatusTipsThatReachItsWindowAndClearsOnAnEmptyOne) {
    QWidget window;
    auto* button = new QWidget(&window);
    auto* line = new StatusLine(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(button);
    layout->addWidget(line);
    EXPECT_GT(line->minimumHeight(), 0);  // room kept while empty

    // Sent to the child, as hovering it does: it travels up to the window.
    QStatusTipEvent tip("Align sequences");
    QApplication::sendEvent(button, &tip);
    EXPECT_EQ(line->text(), "Align sequences");
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(button, &gone);
    EXPECT_EQ(line->text(), "");
}

TEST(PanelNote, CoversTheFooterUntilWithdrawnUnlessTheFooterWasWrittenSince) {
    QWidget parent;
    auto* panel = new Panel(&parent);
    auto* note = new PanelNote(panel);
    panel->setFooter("Sequences: 4");
    note->show("No match for 'W'");
    EXPECT_TRUE(note->shown());
    EXPECT_EQ(panel->labelFoot->text(), "No match for 'W'");
    note->show("No match for 'WW'");  // still covering the statistics
    note->withdraw();
    EXPECT_FALSE(note->shown());
    EXPECT_EQ(panel->labelFoot->text(), "Sequences: 4");
    EXPECT_EQ(panel->footer(), "Sequences: 4");
    note->withdraw();  // twice is once
    EXPECT_EQ(panel->labelFoot->text(), "Sequences: 4");

    // The owner wrote the label meanwhile, as the window's states do: that stays.
    panel->setFooter("-");
    note->show("No match for 'W'");
    panel->labelFoot->setText("Aligning sequences, please wait...");
    EXPECT_FALSE(note->shown());
    note->withdraw();
    EXPECT_EQ(panel->labelFoot->text(), "Aligning sequences, please wait...");
    // A hidden footer comes back hidden.
    panel->setFooter(std::nullopt);
    note->show("No match for 'W'");
    EXPECT_FALSE(panel->labelFoot->isHidden());
    note->withdraw();
    EXPECT_TRUE(panel->labelFoot->isHidden());
}
