// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/navigation.h"
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QVBoxLayout>

#include "support/qtprinters.h"
#include "support/rownames.h"

namespace {

using Mode = NavigationFooter::Mode;

// A shown footer with a line edit beside it that holds the focus at first.
struct Window {
    // The footer and the line edit are children of the widget, which deletes them; nothing else
    // may.
    Window() : footer(new NavigationFooter(&widget)), edit(new QLineEdit(&widget)) {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(edit);
        layout->addWidget(footer);
        widget.show();
        edit->setFocus();
    }
    // "S" shown and enabled, "d" shown and disabled, "-" hidden; back, next,
    // exit, cancel, new.
    QString states() const {
        QString out;
        // Hidden is tested before enabled, so a hidden button reads "-" whatever its other state.
        // "dS-d-" means back disabled, next enabled, exit hidden, cancel disabled and new hidden.
        for (const QPushButton* b : footer->buttons())
            out += b->isHidden() ? '-' : (b->isEnabled() ? 'S' : 'd');
        return out;
    }

    // Must stay the first member: members are built in this order, and the two below take its
    // address as their parent.
    QWidget widget;
    NavigationFooter* footer;
    QLineEdit* edit;
};

struct ModeRow {
    const char* name;
    Mode mode;
    bool backwards;
    const char* states;
    const char* focus;  // nullptr: stays where it was
};

class FooterMode : public ::testing::TestWithParam<ModeRow> {};

TEST_P(FooterMode, SetsItsButtonsAndMovesTheFocus) {
    const ModeRow& c = GetParam();
    Window window;
    // A new footer shows and enables all five buttons, so each "d" or "-" in a row is the work of
    // setMode.
    EXPECT_EQ(window.states(), "SSSSS");
    window.footer->setMode(c.mode, c.backwards);
    EXPECT_EQ(window.states(), c.states);
    QWidget* expected = window.edit;
    if (c.focus) expected = window.footer->button(c.focus);
    // focusWidget on the window's own widget gives the child that was last given the focus in it,
    // so the check holds even when the window is not the active one.
    EXPECT_EQ(window.widget.focusWidget(), expected);
}

// Middle appears twice because the direction changes only the focus: going backwards it lands on
// "back" instead of "next", with the same buttons enabled. Frozen names no button, so the focus
// must still be on the line edit.
INSTANTIATE_TEST_SUITE_P(
    Modes, FooterMode,
    ::testing::Values(ModeRow{"First", Mode::First, false, "dS-d-", "next"},
                      ModeRow{"Middle", Mode::Middle, false, "SS-d-", "next"},
                      ModeRow{"MiddleBackwards", Mode::Middle, true, "SS-d-", "back"},
                      ModeRow{"Final", Mode::Final, false, "S-S-S", "exit"},
                      ModeRow{"Wait", Mode::Wait, false, "dd-S-", "cancel"},
                      ModeRow{"Error", Mode::Error, false, "Sd-d-", "back"},
                      ModeRow{"Frozen", Mode::Frozen, false, "dd-d-", nullptr}),
    RowName());

TEST(NavigationFooter, AModeChangeRestoresTheDefaultTextsOfThatFooterOnly) {
    Window window;
    NavigationFooter other;
    window.footer->next->setText("&Run");
    window.footer->exit->setText("Done");
    other.next->setText("&Run");

    window.footer->setMode(Mode::First);

    QStringList texts;
    for (const QPushButton* b : window.footer->buttons()) texts << b->text();
    // The exit button is hidden in this mode and still gets its default text back, so the reset
    // covers all the buttons and not just those on show.
    EXPECT_EQ(texts, (QStringList{"< &Back", "&Next >", "E&xit", "&Cancel", "&New"}));
    EXPECT_EQ(other.next->text(), "&Run");
}

TEST(NavigationFooter, AnUnknownModeFailsAndChangesNothing) {
    Window window;
    window.footer->setMode(Mode::Wait);
    window.footer->cancel->setText("Stop");
    try {
        // The value lies outside the named modes, but the cast itself is valid, so it reaches
        // setMode as 99.
        window.footer->setMode(static_cast<Mode>(99));
        FAIL() << "no error";
    } catch (const stelvane::ValueError& e) {
        EXPECT_EQ(e.message(), "Mode 99 has no matching method.");
    }
    EXPECT_EQ(window.states(), "dd-S-");
    // The custom text would be lost if setMode reset the texts before it had checked the mode, so
    // the check has to come first.
    EXPECT_EQ(window.footer->cancel->text(), "Stop");
    EXPECT_EQ(window.footer->_mode_methods().size(), 6);
}

TEST(NavigationFooter, ButtonActionsConnectByNameUntilAnUnknownOne) {
    NavigationFooter footer;
    QStringList clicked;
    footer.setButtonActions(
        {{"new", [&] { clicked << "new"; }}, {"exit", [&] { clicked << "exit"; }}});
    footer.new_->click();
    footer.exit->click();
    EXPECT_EQ(clicked, (QStringList{"new", "exit"}));

    clicked.clear();
    // Connected in the caller's order, which is not the names' order: "next"
    // comes before the unknown name, "back" after it.
    EXPECT_THROW(footer.setButtonActions({{"next", [&] { clicked << "next"; }},
                                          {"forward", [&] { clicked << "forward"; }},
                                          {"back", [&] { clicked << "back"; }}}),
                 stelvane::KeyError);
    // The failed call stopped at "forward", so "back" never got its handler and this click adds
    // nothing. The handler of "next" was connected before the error and stays, which leaves "next"
    // as the only entry.
    footer.back->click();
    footer.next->click();
    EXPECT_EQ(clicked, QStringList{"next"});
}

TEST(NavigationButton, NoTextBringsBackTheDefaultText) {
    NavigationButton button("&Next >");
    button.setText("&Run");
    EXPECT_EQ(button.text(), "&Run");
    // std::nullopt goes back to the text given to the constructor; setting "&Run" had replaced the
    // shown text without touching that default.
    button.setText(std::nullopt);
    EXPECT_EQ(button.text(), "&Next >");
    EXPECT_EQ(button.defaultText(), "&Next >");
}

TEST(PushButton, ClickHandlerIsCalledPerClick) {
    int clicks = 0;
    PushButton button("Go", nullptr, [&] { ++clicks; });
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
