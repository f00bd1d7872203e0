// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A leaf of the parameter tree: one value with the metadata every new value
// is checked against (type, allowed values, inclusive bounds). A failed
// assignment leaves the old value.
//
//   Field strategy("strategy", {{"label", "Strategy"},
//                               {"type", typeOf<QString>()},
//                               {"list", orderedMap({{"auto", "Auto"}, {"ginsi", "G-INS-i"}})},
//                               {"default", "auto"}});
//   strategy.setValue("fast");             // ValueError, still "auto"
//   strategy == "auto";                    // compares the value: true
//   Field jobs("jobs", {{"type", typeOf<qlonglong>()}, {"range", QVariantList{1, QVariant()}}});
//   jobs.toString();                       // Field('jobs': None)

#include "stelvane/common/param/node.h"
#include "stelvane/common/param/values.h"

#include <QMetaType>
#include <compare>
#include <memory>
#include <utility>

namespace stelvane {

class Field final : public Node {
public:
    // Options: label, type, list, range (a sequence of two bounds, either may
    // be nothing), default, value; any other, such as doc, becomes a member of
    // its name. A default or value that fails validation fails construction.
    explicit Field(const QVariant& key, const Options& options = {});

    const QVariant& value() const { return value_; }
    // Type, then list, then bounds; the first failure throws and keeps the old value.
    void setValue(const QVariant& value);

    // Invalid means unchecked. Whole numbers of any width pass a whole-number
    // type; nothing is converted, so a whole number fails a real-number type.
    QMetaType type() const { return type_; }
    void setType(QMetaType type) { type_ = type; }
    // The designation must hold a QMetaType (see typeOf); TypeError otherwise.
    void setType(const QVariant& type);

    // A sequence of allowed values or a mapping whose keys are allowed; nothing
    // or empty allows any value. List, bounds and default are stored without a
    // test and the current value is not checked again.
    const QVariant& list() const { return list_; }
    void setList(const QVariant& list) { list_ = list; }
    std::pair<QVariant, QVariant> range() const { return {low_, high_}; }
    void setRange(const QVariant& low, const QVariant& high);
    const QVariant& defaultValue() const { return default_; }
    void setDefault(const QVariant& value) { default_ = value; }

    // Same members and parent link; the parent does not gain the copy as a child.
    std::unique_ptr<Field> copy() const;

    // Comparisons with plain values compare the current value.
    bool operator==(const QVariant& other) const { return valuesEqual(value_, other); }
    std::partial_ordering operator<=>(const QVariant& other) const {
        return compareValues(value_, other);
    }

    QString className() const override { return QStringLiteral("Field"); }
    // Field('Strategy': auto)
    QString toString() const override;
    QString toLongString() const override;

protected:
    QStringList fixedMembers() const override;

private:
    Field(const Field&) = default;
    void checkList(const QVariant& value) const;
    void checkBound(const QVariant& value, const QVariant& bound, bool lower) const;
    QString valueMessage(const QVariant& value) const;

    QMetaType type_;
    QVariant list_;
    QVariant low_;
    QVariant high_;
    QVariant default_;
    QVariant value_;
};

}  // namespace stelvane
