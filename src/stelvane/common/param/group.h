// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An inner node of the parameter tree: keyed children in the order they were
// added, assignment to a child field through the group (validated by the
// field), member-style access by name, and export/import of every value as
// an ordered nested mapping.
//
// The alignment core's strategy tree, and how it is used:
//
//   Group params("root", {},
//       std::make_unique<Group>("general", Options{{"label", "General"}},
//           std::make_unique<Field>("strategy", Options{
//               {"label", "Strategy"}, {"doc", "Strategy"}, {"type", typeOf<QString>()},
//               {"list", orderedMap({{"auto", "Auto"}, {"fftns1", "FFT-NS-1"},
//                                    {"ginsi", "G-INS-i"}})},
//               {"default", "auto"}})));
//   Field& strategy = params.attr("general").attr("strategy").field();
//   QString key = strategy.value().toString();              // "auto"
//   params.attr("general").setAttr("strategy", "ginsi");    // ValueError/TypeError if refused
//   strategy == "ginsi";                                    // true
//   QVariant carried = QVariant::fromValue(params.dumps()); // {general: {strategy: 'ginsi'}}
//   params.loads(carried);                                  // in the child: same values
//
// By key, the same walk is params["general"].asGroup()["strategy"].asField().

#include "stelvane/common/param/field.h"
#include "stelvane/common/param/member.h"
#include "stelvane/common/param/node.h"
#include "stelvane/common/param/values.h"

#include <concepts>
#include <iterator>
#include <memory>
#include <vector>

namespace stelvane {

class Group final : public Node {
    using Children = std::vector<std::unique_ptr<Node>>;

public:
    // Options: label; children (only the arguments can be nodes, so any
    // given as option values are refused); any other, such as doc, is
    // assigned member-style after the children are added.
    template <std::derived_from<Node>... Child>
    explicit Group(const QVariant& key, const Options& options = {},
                   std::unique_ptr<Child>... children)
        : Node(key), self_(std::make_shared<Group*>(this)) {
        applyLabelAndChildOptions(options);
        (add(std::move(children)), ...);
        applyOtherOptions(options);
    }
    Group(const Group&) = delete;

    // Stores the child under its key, at the end or in the place of the child it
    // replaces (which is destroyed), and links it to this group. TypeError for
    // no child, ValueError when the key is one of memberNames(); a refused
    // child is dropped and the group is unchanged.
    template <std::derived_from<Node> T>
    T& add(std::unique_ptr<T> child) {
        return static_cast<T&>(addNode(std::move(child)));
    }
    // KeyError carrying the key when no child has it.
    Node& child(const QString& key) const;
    Node& operator[](const QString& key) const { return child(key); }
    bool contains(const QString& key) const { return find(key) != children_.end(); }
    // Assigns a child field's value; TypeError when the key names no child field.
    void set(const QString& key, const QVariant& value);
    // Unlinks and hands back the child; KeyError when there is none.
    std::unique_ptr<Node> remove(const QString& key);

    // Member-style access: own members first (key, doc, label, add, dumps, loads,
    // _label, _children, _parent, extra attributes), then children. _children
    // reads as the child keys, _parent as the parent node; AttributeError for
    // a name that is neither.
    Member attr(const QString& name) const;
    // To a child: as set(); otherwise doc or an extra attribute.
    void setAttr(const QString& name, const QVariant& value);
    // A child: as remove(); otherwise the extra attribute of that name.
    void delAttr(const QString& name);
    // Names a new child's key must not take.
    QStringList memberNames() const;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;
        Iterator() = default;
        explicit Iterator(Children::const_iterator it) : it_(it) {}
        Node& operator*() const { return **it_; }
        Node* operator->() const { return it_->get(); }
        Iterator& operator++() { return ++it_, *this; }
        Iterator operator++(int) { return Iterator(it_++); }
        bool operator==(const Iterator&) const = default;

    private:
        Children::const_iterator it_;
    };
    Iterator begin() const { return Iterator(children_.begin()); }
    Iterator end() const { return Iterator(children_.end()); }
    qsizetype size() const { return qsizetype(children_.size()); }
    QStringList keys() const;

    // Field key -> value, group key -> its own dumps() (as a QVariant), in child order.
    OrderedMap dumps() const;
    // Applies entries in order; the first failure stops, earlier entries stay.
    // KeyError for a key that names no child; a group's entry must be a mapping.
    void loads(const OrderedMap& data);
    // Any mapping value (OrderedMap, QVariantMap in key order, QVariantHash); TypeError otherwise.
    void loads(const QVariant& data);

    QString className() const override { return QStringLiteral("Group"); }
    // Group('General': ['strategy'])
    QString toString() const override;
    QString toLongString() const override;

protected:
    QStringList fixedMembers() const override;

private:
    Node& addNode(std::unique_ptr<Node> child);
    Children::const_iterator find(const QString& key) const;
    void applyLabelAndChildOptions(const Options& options);
    void applyOtherOptions(const Options& options);

    Children children_;
    // The token children's parent links watch; it dies with the group.
    std::shared_ptr<Group*> self_;
};

}  // namespace stelvane
