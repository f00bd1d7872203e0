// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/param/group.h"

#include "stelvane/common/errors.h"

#include <algorithm>

namespace stelvane {

// The constructor calls this before adding its child arguments. A children option passes only when
// it is nothing or an empty sequence; a scalar is wrapped in a one-item list so that the message
// can name it.
void Group::applyLabelAndChildOptions(const Options& options) {
    for (const auto& [name, value] : options) {
        if (name == QLatin1String("label")) label_ = value;
        if (name != QLatin1String("children") || !value.isValid()) continue;
        // A value can never hold a node, so any child offered here is refused as add() would.
        const QVariantList offered = isSequence(value) ? sequenceItems(value) : QVariantList{value};
        if (!offered.isEmpty())
            throw TypeError(QStringLiteral("new child ") + plainForm(offered.first()) +
                            QStringLiteral(" is not a Field or Group"));
    }
}

// This has to run after the children are added, because setAttr() looks for a child first: the
// option {"strategy", "ginsi"} sets the field strategy if that child exists and otherwise creates
// an extra attribute. The label is skipped since assignMember() would refuse it as a fixed member.
void Group::applyOtherOptions(const Options& options) {
    for (const auto& [name, value] : options)
        if (name != QLatin1String("label") && name != QLatin1String("children"))
            setAttr(name, value);
}

// A linear search that relies on keys being unique, which addNode() ensures by replacing. The
// const iterator protects the slot, not the node, so const methods can still hand out a mutable
// child.
Group::Children::const_iterator Group::find(const QString& key) const {
    return std::find_if(children_.begin(), children_.end(),
                        [&](const auto& child) { return child->key() == key; });
}

Node& Group::addNode(std::unique_ptr<Node> child) {
    if (!child)
        throw TypeError(QStringLiteral("new child ") + plainForm(QVariant()) +
                        QStringLiteral(" is not a Field or Group"));
    // Extra attributes count too, so a group with an extra "note" refuses a child "note". Both
    // checks come before any change, which keeps a refused add from altering the group.
    if (memberNames().contains(child->key()))
        throw ValueError(QStringLiteral("new child key ") + quoted(child->key()) +
                         QStringLiteral(" conflicts with Group dir"));
    // Only a weak link to the token is stored. Once the group is destroyed the token expires and
    // parent() gives nullptr instead of a dangling pointer.
    child->parent_ = self_;
    // Taken before the move empties the pointer. Moving a unique_ptr does not move the node, so
    // the reference stays valid.
    Node& added = *child;
    const auto it = find(child->key());
    // A replacement keeps its position: adding a new b to a, b, c leaves the order a, b, c and
    // destroys the old b, so references to the old one become invalid.
    if (it == children_.end())
        children_.push_back(std::move(child));
    else
        children_[it - children_.begin()] = std::move(child);
    return added;
}

Node& Group::child(const QString& key) const {
    const auto it = find(key);
    if (it == children_.end()) throw KeyError(key);
    return **it;
}

void Group::set(const QString& key, const QVariant& value) {
    const auto it = find(key);
    // A missing child and a child that is a group fail alike. this->key() names the group in the
    // message, since the parameter hides the method.
    if (it == children_.end() || !(*it)->isField())
        throw TypeError(QStringLiteral("Group ") + quoted(this->key()) +
                        QStringLiteral(" has no Field '") + key + QLatin1Char('\''));
    (*it)->asField().setValue(value);
}

std::unique_ptr<Node> Group::remove(const QString& key) {
    const auto it = find(key);
    if (it == children_.end()) throw KeyError(key);
    // Ownership must leave the slot before erase(), which would otherwise destroy the node being
    // returned.
    auto child = std::move(children_[it - children_.begin()]);
    children_.erase(it);
    // Without this the detached node would still report this group as its parent.
    child->parent_.reset();
    return child;
}

// A member added here also needs its own branch in attr(), or it reads as nothing.
QStringList Group::fixedMembers() const {
    return {"key", "doc", "label", "add", "dumps", "loads", "_label", "_children", "_parent"};
}

// Child keys are left out on purpose of the check in addNode(): including them would make
// replacing a child impossible.
QStringList Group::memberNames() const {
    return fixedMembers() + extras_.keys();
}

Member Group::attr(const QString& name) const {
    if (name == QLatin1String("key")) return Member(QVariant(key()));
    if (name == QLatin1String("doc")) return Member(doc());
    if (name == QLatin1String("label")) return Member(QVariant(label()));
    // Unlike "label", which falls back to the key, this gives the label as stored, possibly
    // nothing.
    if (name == QLatin1String("_label")) return Member(label_);
    if (name == QLatin1String("_children")) return Member(QVariant(keys()));
    if (name == QLatin1String("_parent")) return parent() ? Member(parent()) : Member(QVariant());
    // Reached only by add, dumps and loads; it must follow the branches above, whose names are
    // fixed members as well.
    if (fixedMembers().contains(name)) return Member(QVariant());
    if (extras_.contains(name)) return Member(extras_.value(name));
    if (const auto it = find(name); it != children_.end()) return Member(it->get());
    throw AttributeError(QStringLiteral("Group has no attribute or child ") + quoted(name));
}

// Naming a child group throws TypeError through set(). An extra attribute created here blocks a
// later add() under the same key.
void Group::setAttr(const QString& name, const QVariant& value) {
    if (contains(name))
        set(name, value);
    else
        assignMember(name, value);
}

void Group::delAttr(const QString& name) {
    if (contains(name)) {
        // The returned pointer is discarded, so the child is destroyed at once.
        remove(name);
    } else if (extras_.remove(name) == 0) {
        if (fixedMembers().contains(name))
            throw AttributeError(QStringLiteral("Group member ") + quoted(name) +
                                 QStringLiteral(" cannot be removed"));
        throw AttributeError(QStringLiteral("Group has no attribute or child ") + quoted(name));
    }
}

QStringList Group::keys() const {
    QStringList keys;
    for (const auto& child : children_) keys.append(child->key());
    return keys;
}

// Only keys and values are exported, so loads() needs a tree that already has these children. A
// group g holding a field f of value 1 yields {g: {f: 1}}.
OrderedMap Group::dumps() const {
    OrderedMap data;
    for (const auto& child : children_) {
        if (child->isField())
            data.append({child->key(), child->asField().value()});
        else
            data.append({child->key(), QVariant::fromValue(child->asGroup().dumps())});
    }
    return data;
}

void Group::loads(const OrderedMap& data) {
    // Children that the data does not name keep their values. A nested group goes through the
    // QVariant overload, which checks for a mapping and calls back here, one level at a time.
    for (const auto& [key, value] : data) {
        const auto it = find(key);
        if (it == children_.end())
            throw KeyError(key, QStringLiteral("no child for key ") + quoted(key));
        if ((*it)->isField())
            (*it)->asField().setValue(value);
        else
            (*it)->asGroup().loads(value);
    }
}

void Group::loads(const QVariant& data) {
    if (!isMapping(data))
        throw TypeError(QStringLiteral("data ") + displayForm(data) +
                        QStringLiteral(" for Group ") + quoted(key()) +
                        QStringLiteral(" is not a mapping"));
    loads(mappingEntries(data));
}

QString Group::toString() const {
    QStringList shown;
    for (const auto& child : children_) shown.append(quoted(child->key()));
    return className() + QStringLiteral("('") + label() + QStringLiteral("': [") +
           shown.join(QStringLiteral(", ")) + QStringLiteral("])");
}

// Children and parent appear as short references; printing their long forms would recurse
// endlessly between parent and child.
QString Group::toLongString() const {
    QStringList references;
    for (const auto& child : children_) references.append(child->reference());
    return className() + QStringLiteral("(key=") + quoted(key()) + QStringLiteral(", label=") +
           displayForm(label_) + QStringLiteral(", doc=") + displayForm(doc()) +
           QStringLiteral(", children=[") + references.join(QStringLiteral(", ")) +
           QStringLiteral("], parent=") + parentReference() + QStringLiteral(") at ") + identity();
}

// A found value fails here, and a node of the other kind fails in asField(); both throw TypeError.
Field& Member::field() const {
    if (!node_) throw TypeError(displayForm(value_) + QStringLiteral(" is not a Field"));
    return node_->asField();
}

Group& Member::group() const {
    if (!node_) throw TypeError(displayForm(value_) + QStringLiteral(" is not a Group"));
    return node_->asGroup();
}

// Chaining past a field or a plain value throws TypeError from group(), not AttributeError.
Member Member::attr(const QString& name) const {
    return group().attr(name);
}

void Member::setAttr(const QString& name, const QVariant& value) const {
    group().setAttr(name, value);
}

}  // namespace stelvane
