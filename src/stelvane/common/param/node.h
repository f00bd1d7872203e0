// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the two kinds of tree node share: a checked key, a description, an
// optional label, extra attributes from construction and a weak link to the
// group that holds the node. Only Field and Group derive from it.
//
//   for (Node& node : group) {
//       if (node.isField()) show(node.label(), node.asField().value());
//       else walk(node.asGroup());
//   }

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace stelvane {

class Field;
class Group;

class Node {
public:
    virtual ~Node() = default;
    Node& operator=(const Node&) = delete;

    const QString& key() const { return key_; }
    const QVariant& doc() const { return doc_; }
    void setDoc(const QVariant& doc) { doc_ = doc; }
    // The stored label (nothing unless one was given) and the label to show.
    const QVariant& storedLabel() const { return label_; }
    QString label() const;
    // Options beyond the known ones, under their own names.
    const QVariantMap& extras() const { return extras_; }
    // The holding group; nullptr when there is none or it no longer exists.
    Group* parent() const;

    bool isField() const;
    bool isGroup() const;
    // TypeError when the node is of the other kind.
    Field& asField();
    const Field& asField() const;
    Group& asGroup();
    const Group& asGroup() const;

    virtual QString className() const = 0;
    // Short form for people, long form with every member for debugging.
    virtual QString toString() const = 0;
    virtual QString toLongString() const = 0;
    // Tells two live nodes apart: the address, in hexadecimal.
    QString identity() const;
    // ClassName('key' at 0x...), as the long forms refer to other nodes.
    QString reference() const;

    // A valid key is a text of letters, digits and underscores not starting
    // with a digit; TypeError otherwise, naming what was offered.
    static QString checkedKey(const QVariant& key);

protected:
    Node(const Node&) = default;
    // Assigns a named member: doc, or an extra attribute; the node's fixed
    // members cannot be replaced this way (AttributeError).
    void assignMember(const QString& name, const QVariant& value);
    virtual QStringList fixedMembers() const = 0;
    QString parentReference() const;

    QVariant label_;
    QVariantMap extras_;

private:
    friend class Field;
    friend class Group;
    explicit Node(const QVariant& key) : key_(checkedKey(key)) {}

    QString key_;
    QVariant doc_;
    // Weak, so a copied field never keeps a dead group reachable.
    std::weak_ptr<Group*> parent_;
};

}  // namespace stelvane
