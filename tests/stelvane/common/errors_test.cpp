// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/errors.h"

#include <gtest/gtest.h>

#include "support/qtprinters.h"
#include "support/rownames.h"

using namespace stelvane;

// Checks that errors keep their kind and message when turned into a variant and rebuilt, and that
// other exceptions are converted into errors of a fitting kind. Rebuilding goes by registered
// kinds, so a kind declared outside the common set has to be registered before it comes back as
// itself. The remaining tests pin the wording users see, including how a text is quoted inside a
// message.
TEST(Errors, EveryKindSurvivesSerialisationWithItsKindAndMessage) {
    const std::vector<std::shared_ptr<Error>> errors = {
        std::make_shared<TypeError>("t"),
        std::make_shared<ValueError>("v"),
        std::make_shared<AttributeError>("a"),
        std::make_shared<UnsupportedOperation>("not readable"),
        std::make_shared<EOFError>("e"),
        std::make_shared<RuntimeError>("r"),
        std::make_shared<FileError>("f"),
        std::make_shared<InterruptedError>("Interrupted by signal 15 (Terminated)"),
        std::make_shared<MemoryError>(notEnoughMemory("read the input")),
        std::make_shared<KeyError>("strategy"),
        std::make_shared<CancelledError>(),
        std::make_shared<TerminatedError>(),
    };
    for (const auto& error : errors) {
        const auto back = Error::fromVariant(error->toVariant());
        EXPECT_EQ(back->kind(), error->kind());
        EXPECT_EQ(back->message(), error->message());
        // Any subclass satisfies this check, so the exact kind rests on the comparison of kind
        // above.
        EXPECT_THROW(back->raise(), Error);
    }
}

TEST(Errors, ThreadErrorMessagesAndKeyErrorCarryTheirValues) {
    EXPECT_EQ(CancelledError().message(), "Thread cancelled with code: -1");
    EXPECT_EQ(TerminatedError().message(), "Thread was forcibly terminated");
    EXPECT_EQ(KeyError("general").key(), "general");
    const auto back = Error::fromVariant(KeyError("general").toVariant());
    // The cast is unchecked and relies on the rebuilt object really being a KeyError; the key has
    // to survive the trip as well as the message.
    EXPECT_EQ(static_cast<KeyError&>(*back).key(), "general");
    // The two thread errors are separate types, so a handler for a cancelled thread does not also
    // catch a terminated one.
    EXPECT_FALSE(dynamic_cast<CancelledError*>(std::make_unique<TerminatedError>().get()));
}

TEST(Errors, ForeignExceptionsBecomeRuntimeErrors) {
    try {
        throw std::out_of_range("index 9");
    } catch (...) {
        // The exception is read from the one being handled, so the call belongs inside a catch
        // block.
        const auto error = Error::fromCurrentException();
        EXPECT_EQ(error->kind(), "RuntimeError");
        EXPECT_EQ(error->message(), "index 9");
    }
}

// Never "std::bad_alloc": what the user can do instead, wherever it is caught.
TEST(Errors, MemoryRefusedIsSaidInWordsAndSaysWhatToDo) {
    try {
        throw std::bad_alloc();
    } catch (...) {
        const auto error = Error::fromCurrentException();
        EXPECT_EQ(error->kind(), "MemoryError");
        EXPECT_EQ(error->message(), notEnoughMemory());
        // Error::of takes the exception object itself, with no throw needed, and must give the
        // same words.
        EXPECT_EQ(Error::of(std::bad_alloc())->message(), error->message());
    }
    EXPECT_TRUE(
        notEnoughMemory().startsWith("Not enough memory to finish the task. Close other "
                                     "programs"));
    EXPECT_TRUE(notEnoughMemory("read x").startsWith("Not enough memory to read x. "));
    // An exception that is already an Error keeps its kind instead of becoming a RuntimeError.
    EXPECT_EQ(Error::of(ValueError("v"))->kind(), "ValueError");
}

namespace layer {
STELVANE_ERROR_KIND(LayerError, RuntimeError)
}  // namespace layer

TEST(Errors, AKindFromAnotherLayerTravelsOnlyOnceRegistered) {
    const auto data = layer::LayerError("tbfast was killed").toVariant();
    // Until its kind is registered, the data is still readable but comes back as a plain Error.
    // This check must precede the registration; the same data is then decoded again as a
    // LayerError.
    EXPECT_EQ(Error::fromVariant(data)->kind(), "Error");
    registerErrorKind<layer::LayerError>();
    const auto back = Error::fromVariant(data);
    EXPECT_EQ(back->kind(), "LayerError");
    EXPECT_EQ(back->message(), "tbfast was killed");
    EXPECT_THROW(back->raise(), layer::LayerError);
}

// One case: text goes into quoted, and shown is the exact result, quotes included.
struct Quoting {
    const char* name;
    QString text, shown;
};

class Quoted : public ::testing::TestWithParam<Quoting> {};

TEST_P(Quoted, ShowsTheTextAsMessagesDo) {
    EXPECT_EQ(quoted(GetParam().text), GetParam().shown);
}

// Single quotes are the default, and double quotes are used only when the text holds a single
// quote and no double one. With both present, the single quote is escaped instead. Backslashes are
// doubled, so the three characters a\b come out as six, 'a\\b'.
INSTANTIATE_TEST_SUITE_P(Texts, Quoted,
                         ::testing::Values(Quoting{"Plain", "strategy", "'strategy'"},
                                           Quoting{"Empty", "", "''"},
                                           Quoting{"SingleQuoteOnly", "it's", "\"it's\""},
                                           Quoting{"DoubleQuoteOnly", "say \"hi\"", "'say \"hi\"'"},
                                           Quoting{"BothQuotes", "it's \"x\"", "'it\\'s \"x\"'"},
                                           Quoting{"Backslash", "a\\b", "'a\\\\b'"}),
                         RowName());
