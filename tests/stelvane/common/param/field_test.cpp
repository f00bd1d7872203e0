// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "param_test_support.h"
#include "support/rownames.h"

using namespace stelvane;
using namespace stelvane::test;

namespace {

// Checks how Field accepts, refuses, compares, copies and prints its value, and that Field and
// Group share one rule for keys. Tables of rows drive the key and validation checks, while single
// tests cover construction, metadata, ordering, copying and text. An assignment passes the type,
// list and range checks in turn, and a refused one must leave the old value in place. Error texts
// are compared in full, so a change of wording in the library has to be made here too.
struct KeyRow {
    const char* name;
    // A QVariant rather than a string, so that a number and nothing at all can be tried as keys.
    QVariant key;
    QString message;
};

class RefusedKey : public ::testing::TestWithParam<KeyRow> {};

}  // namespace

// One message serves both constructors, so Field and Group must word the refusal alike.
TEST_P(RefusedKey, IsRefusedByBothKinds) {
    expectError<TypeError>([&] { Field field(GetParam().key); }, GetParam().message);
    expectError<TypeError>([&] { Group group(GetParam().key); }, GetParam().message);
}

// Text keys are quoted in the message, while the number 5 and None stand bare, which tells a bad
// string from a value that is no string.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedKey,
    ::testing::Values(
        KeyRow{"ABlank", "has blank", "key 'has blank' is not a valid string identifier"},
        KeyRow{"ALeadingDigit", "9lives", "key '9lives' is not a valid string identifier"},
        KeyRow{"Empty", "", "key '' is not a valid string identifier"},
        KeyRow{"ADash", "a-b", "key 'a-b' is not a valid string identifier"},
        KeyRow{"ANumber", 5, "key 5 is not a valid string identifier"},
        KeyRow{"Nothing", QVariant(), "key None is not a valid string identifier"}),
    RowName());

TEST(FieldKey, UnderscoresAndDigitsAfterTheFirstAreAcceptedByBothKinds) {
    EXPECT_EQ(Field("_private_2").key(), "_private_2");
    EXPECT_EQ(Group("_").key(), "_");
}

// The value 5 breaks both the type and the list rule, so the error it gets shows which check runs
// first.
TEST(FieldStrategy, RefusesValuesOutsideItsListAndTypeKeepingTheOldValue) {
    auto field = strategyField();
    EXPECT_EQ(field->value(), QVariant("auto"));
    EXPECT_EQ(field->defaultValue(), QVariant("auto"));
    EXPECT_EQ(field->label(), "Strategy");
    EXPECT_EQ(field->doc(), QVariant("Strategy"));
    // The short text names the field by its label, while the errors below name it by its key.
    EXPECT_EQ(field->toString(), "Field('Strategy': auto)");

    expectError<ValueError>([&] { field->setValue("fast"); },
                            "new value 'fast' for field 'strategy' not in list");
    // The type is checked before the list.
    expectError<TypeError>([&] { field->setValue(5); },
                           "new value 5 for field 'strategy' not of type QString");
    EXPECT_EQ(field->value(), QVariant("auto"));

    field->setValue("ginsi");
    // A comparison reads the field's value, from either side of the operator.
    EXPECT_TRUE(*field == "ginsi");
    EXPECT_TRUE("ginsi" == *field);
    EXPECT_TRUE(*field != "auto");
    EXPECT_TRUE(*field != QVariant());
}

namespace {

// Each holds a value that a refusal must keep.
Field count() {
    // The value 5 is an int, yet a field of type qlonglong takes it: integer widths are not told
    // apart, whereas bool and double are refused.
    return Field("count",
                 {{"type", typeOf<qlonglong>()}, {"range", QVariantList{1, 10}}, {"value", 5}});
}
// An invalid QVariant leaves that side of the range open. No type is set, so 0.5 and "9" get as
// far as the bound check.
Field atLeast() {
    return Field("at_least", {{"range", QVariantList{1, QVariant()}}, {"value", 2}});
}
Field real() {
    return Field("real", {{"type", typeOf<double>()}, {"value", 0.5}});
}
Field anything() {
    return Field("anything", {{"value", "x"}});
}
// Has a list but no type, so 2.0 passes because it equals the entry 2.
Field listed() {
    return Field("listed", {{"list", QVariantList{1, 2}}, {"value", 1}});
}

struct ValidationRow {
    const char* name;
    // A function rather than a Field, so that each row starts from a newly built one and no row
    // sees a value another has set.
    Field (*field)();
    QVariant value;
    QString error;  // empty: accepted
};

class FieldValidation : public ::testing::TestWithParam<ValidationRow> {};

}  // namespace

// The type first, then the list, then the inclusive bounds.
TEST_P(FieldValidation, AcceptsOrRefusesKeepingTheOldValue) {
    Field field = GetParam().field();
    const QVariant& value = GetParam().value;
    const QString& error = GetParam().error;
    const QVariant before = field.value();
    // Catches the base class, since the kind of error differs from row to row.
    try {
        field.setValue(value);
        // Reached only when the value was taken, so a row that expects an error fails here.
        EXPECT_TRUE(error.isEmpty()) << "accepted";
        EXPECT_TRUE(valuesEqual(field.value(), value));
    } catch (const Error& caught) {
        EXPECT_EQ(caught.message(), error);
        // The expected kind is derived from the row's message. "not of type" and "cannot be
        // compared" mean a TypeError; a value outside the list or the bounds means a ValueError. A
        // new message with other wording for a type error needs its words added here.
        EXPECT_EQ(caught.kind(), error.contains("of type") || error.contains("compared")
                                     ? "TypeError"
                                     : "ValueError");
        EXPECT_TRUE(valuesEqual(field.value(), before));
    }
}

// No conversion is made to fit a type: 2.0 is refused for a whole number and 1 for a real. Both
// bounds belong to the range, so 1 and 10 pass while 0 and 11 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValidation,
    ::testing::Values(
        ValidationRow{"LowestBound", count, 1, ""},
        ValidationRow{"HighestBound", count, qlonglong(10), ""},
        ValidationRow{"BelowTheRange", count, 0, "new value 0 for field 'count' is less than 1"},
        ValidationRow{"AboveTheRange", count, 11, "new value 11 for field 'count' is more than 10"},
        ValidationRow{"ARealForAWholeNumber", count, 2.0,
                      "new value 2.0 for field 'count' not of type qlonglong"},
        ValidationRow{"ABoolForAWholeNumber", count, true,
                      "new value true for field 'count' not of type qlonglong"},
        ValidationRow{"NoUpperBound", atLeast, 1000000000, ""},
        ValidationRow{"BelowTheLowerBoundOnly", atLeast, 0.5,
                      "new value 0.5 for field 'at_least' is less than 1"},
        ValidationRow{"TextAgainstANumberBound", atLeast, "9",
                      "new value '9' for field 'at_least' cannot be compared with 1"},
        ValidationRow{"AWholeNumberForAReal", real, 1,
                      "new value 1 for field 'real' not of type double"},
        ValidationRow{"ARealForAReal", real, 1.0, ""},
        ValidationRow{"AnyListForAnything", anything, QVariantList{"a", 1}, ""},
        ValidationRow{"NothingForAnything", anything, QVariant(), ""},
        ValidationRow{"AnEqualNumberInTheList", listed, 2.0, ""},
        ValidationRow{"TextNotInTheList", listed, "1",
                      "new value '1' for field 'listed' not in list"},
        ValidationRow{"ANumberNotInTheList", listed, 3,
                      "new value 3 for field 'listed' not in list"}),
    RowName());

TEST(FieldConstruction, AppliesOptionsInOrderAndFailsOnBadDefaults) {
    // An explicit value outlives the default: value 3 stays although the default is 2. The unknown
    // option "widget" is kept among the extras, and without a label the key stands in for it.
    Field both("both", {{"value", 3}, {"default", 2}, {"doc", "Jobs"}, {"widget", "spin"}});
    EXPECT_EQ(both.value(), QVariant(3));
    EXPECT_EQ(both.defaultValue(), QVariant(2));
    EXPECT_EQ(both.doc(), QVariant("Jobs"));
    EXPECT_EQ(both.extras(), (QVariantMap{{"widget", "spin"}}));
    EXPECT_EQ(both.label(), "both");

    expectError<ValueError>(
        [] {
            // A default has to pass the same checks as an assigned value, so construction fails on
            // "b".
            Field f("f", {{"list", QVariantList{"a"}}, {"default", "b"}});
        },
        "new value 'b' for field 'f' not in list");
    // The type is set before the default whatever the order given.
    expectError<TypeError>(
        [] {
            Field f("f", {{"default", 1}, {"type", typeOf<QString>()}});
        },
        "new value 1 for field 'f' not of type QString");
    expectError<TypeError>(
        [] {
            // The name of a type is only text here; the option needs the type itself, as typeOf
            // gives it.
            Field f("f", {{"type", "QString"}});
        },
        "new type QString is not a type");
    expectError<TypeError>(
        [] {
            Field f("f", {{"range", QVariantList{1}}});
        },
        "range [1] is not a pair of bounds");
    expectError<AttributeError>(
        [] {
            // The key comes from the first argument alone and cannot be overridden by an option.
            Field f("f", {{"key", "other"}});
        },
        "Field member 'key' cannot be assigned");
}

// After these three setters "x" fits neither the type, the list nor the range, and it still stays.
// The rules are applied only at the next setValue.
TEST(FieldMetadata, ChangesDoNotRecheckTheCurrentValue) {
    Field field("f", {{"value", "x"}});
    field.setType(typeOf<qlonglong>());
    field.setList(QVariantList{1});
    field.setRange(5, 6);
    EXPECT_EQ(field.value(), QVariant("x"));
    EXPECT_EQ(field.type(), QMetaType::fromType<qlonglong>());
    expectError<TypeError>([&] { field.setType(QVariant(5)); }, "new type 5 is not a type");
    // An invalid type, list or bound takes that rule away, so text is accepted again below.
    field.setType(QMetaType());
    field.setList(QVariant());
    field.setRange(QVariant(), QVariant());
    field.setValue("y");
    EXPECT_EQ(field.value(), QVariant("y"));

    // setList takes a value that is no list at all; the mistake comes to light only when a value
    // is checked against it.
    field.setList("abc");
    expectError<TypeError>([&] { field.setValue("a"); },
                           "list 'abc' of field 'f' is neither a sequence nor a mapping");
}

TEST(FieldComparison, OrderingUsesTheValueNumbersByMagnitude) {
    Field field("f", {{"value", 5}});
    EXPECT_TRUE(field < 6);
    EXPECT_TRUE(field >= 5);
    EXPECT_TRUE(field > 4.5);
    EXPECT_TRUE(4 < field);
    EXPECT_TRUE(field == 5.0);
    EXPECT_FALSE(field == "5");
    // Unrelated types are unordered: neither less, nor greater, nor equal.
    EXPECT_FALSE(field < "6");
    // Both < and >= are false against text, so neither operator may be written as the negation of
    // the other.
    EXPECT_FALSE(field >= "6");
}

TEST(FieldCopy, CopiesEveryMemberWithoutJoiningTheParent) {
    auto tree = strategyTree();
    // A reference into the tree, valid only until the tree is reset below.
    Field& original = (*tree)["general"].asGroup()["strategy"].asField();
    original.setValue("fftns1");
    const auto copy = original.copy();

    EXPECT_NE(copy->identity(), original.identity());
    // The link goes one way: the copy names the group as its parent, but the group still counts
    // one child.
    EXPECT_EQ(copy->parent(), original.parent());
    EXPECT_EQ(original.parent()->size(), 1);
    // The long forms differ only in the identity.
    EXPECT_EQ(copy->toLongString().replace(copy->identity(), "@"),
              QString(original.toLongString()).replace(original.identity(), "@"));

    copy->setValue("ginsi");
    EXPECT_EQ(original.value(), QVariant("fftns1"));
    // The link does not keep the group alive.
    tree.reset();
    // The original went with its tree, so from here on only the copy may be read. Its parent reads
    // as null instead of dangling.
    EXPECT_EQ(copy->parent(), nullptr);
}

TEST(FieldText, LongFormShowsEveryMemberInDisplayForm) {
    auto tree = strategyTree();
    const Group& general = (*tree)["general"].asGroup();
    const Field& field = general["strategy"].asField();
    // Identities differ from run to run, so the expected text is put together from the live
    // objects.
    EXPECT_EQ(field.toLongString(),
              "Field(key='strategy', value='auto', type=QString, label='Strategy', doc='Strategy', "
              "default='auto', list={'auto': 'Auto', 'fftns1': 'FFT-NS-1', 'ginsi': 'G-INS-i'}, "
              "range=(None, None), parent=Group('general' at " +
                  general.identity() + ")) at " + field.identity());
    EXPECT_EQ(Field("x", {{"value", QVariantList{1.5, true}}}).toString(),
              "Field('x': [1.5, true])");
}
