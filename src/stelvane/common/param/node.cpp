// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/param/node.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/param/field.h"
#include "stelvane/common/param/group.h"
#include "stelvane/common/param/values.h"

namespace stelvane {

QString Node::checkedKey(const QVariant& key) {
    const QString text = key.toString();
    // The type test is needed because toString() also converts other types, such as the number 12.
    // The emptiness test must precede text[0].
    bool valid = key.metaType().id() == QMetaType::QString && !text.isEmpty() && !text[0].isDigit();
    // Letters are judged by Unicode category, not just ASCII, one UTF-16 unit at a time. "_x1"
    // passes, while "2nd" and "a-b" fail.
    for (qsizetype i = 0; valid && i < text.size(); ++i)
        valid = text[i].isLetter() || text[i].isDigit() || text[i] == QLatin1Char('_');
    if (!valid)
        throw TypeError(QStringLiteral("key ") + displayForm(key) +
                        QStringLiteral(" is not a valid string identifier"));
    return text;
}

QString Node::label() const {
    // Only a label that is nothing falls back to the key; an empty text still counts as a label.
    return label_.isValid() ? plainForm(label_) : key_;
}

Group* Node::parent() const {
    // The lock comes back empty if the node was never added, was removed, or its group is gone. It
    // holds the token and not the group, so the result must not outlive the group.
    const auto link = parent_.lock();
    return link ? *link : nullptr;
}

bool Node::isField() const {
    return dynamic_cast<const Field*>(this) != nullptr;
}
bool Node::isGroup() const {
    return dynamic_cast<const Group*>(this) != nullptr;
}

Field& Node::asField() {
    // std::as_const selects the const overload; without it this would call itself forever. Casting
    // const away is valid because this object was reached as non-const.
    return const_cast<Field&>(std::as_const(*this).asField());
}
Group& Node::asGroup() {
    return const_cast<Group&>(std::as_const(*this).asGroup());
}

const Field& Node::asField() const {
    if (const auto* field = dynamic_cast<const Field*>(this)) return *field;
    throw TypeError(reference() + QStringLiteral(" is not a Field"));
}

const Group& Node::asGroup() const {
    if (const auto* group = dynamic_cast<const Group*>(this)) return *group;
    throw TypeError(reference() + QStringLiteral(" is not a Group"));
}

QString Node::identity() const {
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(this), 16);
}

QString Node::reference() const {
    // Leaves out the parent and children, so messages and long forms can use it without recursion.
    return className() + QLatin1Char('(') + quoted(key_) + QStringLiteral(" at ") + identity() +
           QLatin1Char(')');
}

QString Node::parentReference() const {
    const Group* group = parent();
    return group ? group->reference() : displayForm(QVariant());
}

void Node::assignMember(const QString& name, const QVariant& value) {
    // Tested first because doc is itself listed in fixedMembers() and would be refused below.
    if (name == QLatin1String("doc")) {
        doc_ = value;
    } else if (fixedMembers().contains(name)) {
        throw AttributeError(className() + QStringLiteral(" member ") + quoted(name) +
                             QStringLiteral(" cannot be assigned"));
    } else {
        // Replaces an earlier extra of that name. What counts as extra depends on the node's kind:
        // "list" is fixed for a Field but becomes an extra attribute on a Group.
        extras_.insert(name, value);
    }
}

}  // namespace stelvane
