// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What a member-style read of a group found: one of the group's own members
// as a value, or a node (a child, or the parent link). Reads chain through
// groups; the operations add, dumps and loads are members only in that they
// shadow children, and read as nothing.
//
//   Member found = params.attr("general").attr("strategy");
//   found.field().value();                  // "auto"
//   params.attr("general").value();         // nothing: a node, not a value
//   params.attr("label").value();           // "root"

#include <QString>
#include <QVariant>
#include <utility>

namespace stelvane {

class Node;
class Field;
class Group;

class Member {
public:
    explicit Member(QVariant value) : value_(std::move(value)) {}
    explicit Member(Node* node) : node_(node) {}

    // nullptr when a value was found.
    Node* node() const { return node_; }
    // Nothing when a node was found.
    const QVariant& value() const { return value_; }
    // TypeError unless the member is a node of that kind.
    Field& field() const;
    Group& group() const;

    Member attr(const QString& name) const;
    void setAttr(const QString& name, const QVariant& value) const;

private:
    QVariant value_;
    Node* node_ = nullptr;
};

}  // namespace stelvane
