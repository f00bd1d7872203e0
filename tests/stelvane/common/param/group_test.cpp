// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "param_test_support.h"

#include <QDataStream>
#include <QIODevice>

using namespace stelvane;
using namespace stelvane::test;

namespace {

// Checks Group, a keyed tree node that holds Fields and other Groups in the order they were added.
// Values are read and written through attribute-style access, dumped to nested ordered maps and
// loaded back from them. Writes and loads end in the Field's own validation, so its errors come up
// through the tree unchanged. Names are shared between a group's members, its extras and its
// children, and the tests settle which of them wins or is refused. Each test builds its own tree,
// so no state passes between them.
OrderedMap entries(const QVariant& value) {
    return value.value<OrderedMap>();
}

}  // namespace

TEST(GroupStrategyTree, MemberStyleReadsAndValidatedWrites) {
    auto params = strategyTree();
    // A Member stands for either a node or a plain value. Though const, it can still write,
    // because the change lands in the group it refers to.
    const Member general = params->attr("general");
    EXPECT_EQ(general.group().label(), "General");
    EXPECT_EQ(general.attr("strategy").field(), "auto");
    // The root was given no label, so its key is read instead; the long text shows the same label
    // as None.
    EXPECT_EQ(params->attr("label").value(), QVariant("root"));

    // Assigning to a child's name sets the value of that Field and does not replace the node.
    general.setAttr("strategy", "fftns1");
    EXPECT_EQ((*params)["general"].asGroup()["strategy"].asField().value(), QVariant("fftns1"));
    expectError<ValueError>([&] { general.setAttr("strategy", "fast"); },
                            "new value 'fast' for field 'strategy' not in list");
    EXPECT_EQ(general.attr("strategy").field(), "fftns1");

    // "general" exists but is a Group, which has no value to set, so it gets the same error as a
    // key that is absent.
    expectError<TypeError>([&] { params->setAttr("general", "x"); },
                           "Group 'root' has no Field 'general'");
    expectError<TypeError>([&] { params->set("nothing", "x"); },
                           "Group 'root' has no Field 'nothing'");
    expectError<TypeError>(
        [&] { general.attr("strategy").group(); },
        "Field('strategy' at " + general.attr("strategy").node()->identity() + ") is not a Group");
}

TEST(GroupDumps, NestedInChildOrderAndRestoredByLoadsAcrossAStream) {
    auto params = strategyTree();
    const OrderedMap dumped = params->dumps();
    // An ASSERT, since the next lines index into the map.
    ASSERT_EQ(dumped.size(), 1);
    EXPECT_EQ(dumped[0].first, "general");
    EXPECT_EQ(entries(dumped[0].second), (OrderedMap{{"strategy", "auto"}}));

    // Order of addition, not of keys.
    Group ordered("o", {}, std::make_unique<Field>("z", Options{{"value", 1}}),
                  std::make_unique<Field>("a", Options{{"value", 2}}));
    // Sorting by key would put a before z.
    EXPECT_EQ(ordered.dumps(), (OrderedMap{{"z", 1}, {"a", 2}}));

    // As the values travel to a child process.
    params->attr("general").setAttr("strategy", "ginsi");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Inside a QVariant the type travels with the data, so the reader gets an ordered map back
        // without naming it. The nested map is carried the same way.
        out << QVariant::fromValue(params->dumps());
    }
    QVariant received;
    QDataStream in(bytes);
    in >> received;
    // Stops here if the stream could not be decoded, instead of loading a half-read value.
    ASSERT_EQ(in.status(), QDataStream::Ok);
    // A new tree starts at "auto", so "ginsi" can only have come from the received data.
    auto fresh = strategyTree();
    fresh->loads(received);
    EXPECT_EQ(fresh->attr("general").attr("strategy").field(), "ginsi");
}

// Loading has no rollback. With a=1, nope=2, b=3 the first entry is applied, the second throws,
// and b is never reached: a ends at 1 and b stays 0.
TEST(GroupLoads, AppliesEntriesInOrderUntilTheFirstFailure) {
    Group group("g", {}, std::make_unique<Field>("a", Options{{"value", 0}}),
                std::make_unique<Field>("b", Options{{"type", typeOf<qlonglong>()}, {"value", 0}}),
                strategyTree());
    try {
        group.loads(OrderedMap{{"a", 1}, {"nope", 2}, {"b", 3}});
        ADD_FAILURE() << "loads accepted an unknown key";
    } catch (const KeyError& error) {
        EXPECT_EQ(error.key(), "nope");
        EXPECT_EQ(error.message(), "no child for key 'nope'");
    }
    EXPECT_EQ(group.dumps()[0].second, QVariant(1));
    EXPECT_EQ(group.dumps()[1].second, QVariant(0));

    expectError<TypeError>(
        [&] {
            // The text "3" is not turned into a number on the way in.
            group.loads(OrderedMap{{"b", "3"}});
        },
        "new value '3' for field 'b' not of type qlonglong");
    expectError<TypeError>(
        [&] {
            // A child that is a Group needs a mapping of its own, so a single value is refused.
            group.loads(OrderedMap{{"root", "auto"}});
        },
        "data 'auto' for Group 'root' is not a mapping");
    expectError<ValueError>(
        [&] {
            // An error two groups down arrives unchanged and names only the field, not the path to
            // it.
            group.loads(
                QVariantMap{{"root", QVariantMap{{"general", QVariantMap{{"strategy", "x"}}}}}});
        },
        "new value 'x' for field 'strategy' not in list");
    // A plain QVariantMap is a mapping too; unmentioned children keep their values.
    group.loads(QVariantMap{{"b", 7}});
    // Still the 1 from the very first load: neither the failed loads nor this partial one touched
    // it.
    EXPECT_EQ(group.dumps()[0].second, QVariant(1));
    EXPECT_EQ(group.dumps()[1].second, QVariant(7));
}

TEST(GroupAdd, RefusesMemberNamesAndReplacesInPlace) {
    Group group("g", {{"colour", "red"}}, std::make_unique<Field>("a"),
                std::make_unique<Field>("b"));
    // Reserved are the names of methods and of members, with or without the underscore, and the
    // extras of this one group, here "colour". A child by such a name would be hidden in
    // attribute-style access.
    for (const QString key : {"add", "key", "label", "doc", "dumps", "_parent", "colour"}) {
        expectError<ValueError>([&] { group.add(std::make_unique<Field>(key)); },
                                "new child key " + quoted(key) + " conflicts with Group dir");
    }
    // A null pointer is reported as None through the usual error instead of being stored.
    expectError<TypeError>([&] { group.add(std::unique_ptr<Field>()); },
                           "new child None is not a Field or Group");
    expectError<TypeError>(
        [] {
            Group g("g", {{"children", QVariantList{"x"}}});
        },
        "new child x is not a Field or Group");
    // None of the refused children left a trace in the group.
    EXPECT_EQ(group.keys(), (QStringList{"a", "b"}));

    // Adding under an existing key swaps the node but keeps its place, so "a" still comes before
    // "b". The reference returned is to the node now stored, not to a copy.
    Field& replacement = group.add(std::make_unique<Field>("a", Options{{"value", 9}}));
    EXPECT_EQ(group.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(&group["a"], &replacement);
    EXPECT_EQ(replacement.parent(), &group);

    QStringList iterated;
    for (const Node& child : group) iterated.append(child.key());
    EXPECT_EQ(iterated, (QStringList{"a", "b"}));
}

TEST(GroupLookup, MissingKeysAndRemoval) {
    Group group("g", {}, std::make_unique<Field>("a"));
    try {
        // Looking up a missing key throws and does not insert an entry.
        group["missing"];
        ADD_FAILURE() << "lookup of a missing key";
    } catch (const KeyError& error) {
        EXPECT_EQ(error.key(), "missing");
    }
    EXPECT_THROW(group.remove("missing"), KeyError);

    // The removed child is handed to the caller, who now owns it, and its link to the group is
    // cleared.
    const auto removed = group.remove("a");
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(group.size(), 0);
    EXPECT_FALSE(group.contains("a"));
}

TEST(GroupMembers, OwnMembersComeBeforeChildrenAndExtrasBlockLaterChildren) {
    Group group("g", {{"label", "Gee"}, {"doc", "About"}}, std::make_unique<Field>("a"),
                std::make_unique<Group>("sub"));
    EXPECT_EQ(group.attr("key").value(), QVariant("g"));
    EXPECT_EQ(group.attr("doc").value(), QVariant("About"));
    EXPECT_EQ(group.attr("_label").value(), QVariant("Gee"));
    // Gives the children's keys, not the nodes.
    EXPECT_EQ(group.attr("_children").value(), QVariant(QStringList{"a", "sub"}));
    EXPECT_EQ(group.attr("sub").attr("_parent").node(), &group);
    // The same node as by subscript, not a copy, so a change through either is seen by both.
    EXPECT_EQ(group.attr("a").node(), &group["a"]);
    expectError<AttributeError>([&] { group.attr("nope"); },
                                "Group has no attribute or child 'nope'");

    // An unknown name becomes an extra here, whereas set() refuses a key that has no Field. From
    // then on the name is taken, as the add() below shows.
    group.setAttr("widget", "tabs");
    EXPECT_EQ(group.attr("widget").value(), QVariant("tabs"));
    expectError<ValueError>([&] { group.add(std::make_unique<Field>("widget")); },
                            "new child key 'widget' conflicts with Group dir");
    expectError<AttributeError>([&] { group.setAttr("key", "h"); },
                                "Group member 'key' cannot be assigned");

    // One call removes extras and children alike, while the group's own members, such as "doc",
    // cannot be removed.
    group.delAttr("widget");
    group.delAttr("a");
    EXPECT_EQ(group.keys(), (QStringList{"sub"}));
    expectError<AttributeError>([&] { group.delAttr("widget"); },
                                "Group has no attribute or child 'widget'");
    expectError<AttributeError>([&] { group.delAttr("doc"); },
                                "Group member 'doc' cannot be removed");
    // A name freed by removal may be a child key again.
    group.add(std::make_unique<Field>("widget"));
    EXPECT_TRUE(group.attr("widget").node()->isField());
}

// The short text shows the label, or the key where no label was given: 'General' for the one
// group, 'root' for the other.
TEST(GroupText, ShortAndLongForms) {
    auto params = strategyTree();
    const Group& general = (*params)["general"].asGroup();
    const Node& strategy = general["strategy"];
    EXPECT_EQ(general.toString(), "Group('General': ['strategy'])");
    EXPECT_EQ(params->toString(), "Group('root': ['general'])");
    // Children and parent appear only by kind, key and identity. Writing them out in full would
    // never end, as each child names its parent again.
    EXPECT_EQ(general.toLongString(),
              "Group(key='general', label='General', doc=None, children=[Field('strategy' at " +
                  strategy.identity() + ")], parent=Group('root' at " + params->identity() +
                  ")) at " + general.identity());
    EXPECT_EQ(params->toLongString(),
              "Group(key='root', label=None, doc=None, children=[Group('general' at " +
                  general.identity() + ")], parent=None) at " + params->identity());
}
