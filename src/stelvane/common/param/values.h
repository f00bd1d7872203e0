// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Dynamically typed values of the parameter tree and how messages show them.
// Values are QVariants; a value type is a QMetaType (an invalid one means
// "unchecked"); an ordered mapping is an OrderedMap, since QVariantMap sorts.
//
//   displayForm(QString("fast"));        // 'fast'
//   plainForm(QString("fast"));          // fast
//   displayForm(QVariant());             // None
//   valuesEqual(QVariant(5), "5");       // false: no text-number coercion
//   Field f("strategy", {{"type", typeOf<QString>()}, {"list", orderedMap({{"auto", "Auto"}})}});

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <utility>

namespace stelvane {

// A mapping that keeps its entries in the order given.
using OrderedMap = QList<std::pair<QString, QVariant>>;
// Named construction options, applied in the order given.
using Options = QList<std::pair<QString, QVariant>>;

inline QVariant orderedMap(OrderedMap entries) {
    return QVariant::fromValue(std::move(entries));
}

// A type designation as a value. Beware QVariant(QMetaType), which builds a
// default value of that type instead.
template <class T>
QVariant typeOf() {
    return QVariant::fromValue(QMetaType::fromType<T>());
}

bool isWholeNumber(QMetaType type);
bool isNumber(QMetaType type);
bool isSequence(const QVariant& value);
bool isMapping(const QVariant& value);
// The items of a sequence value (QVariantList or QStringList); empty for anything else.
QVariantList sequenceItems(const QVariant& value);
// The entries of a mapping value (OrderedMap, QVariantMap or QVariantHash) in
// its own order; empty for anything else.
OrderedMap mappingEntries(const QVariant& value);

// Texts between single quotes, nothing as None, everything else as its ordinary text.
QString displayForm(const QVariant& value);
// Like displayForm, but a text shows bare.
QString plainForm(const QVariant& value);
// The name messages use for a type; unchecked shows as None.
QString typeName(QMetaType type);

// Equality without Qt's text-to-number coercion: numbers compare by value
// whatever their width, other values only with values of their own type.
bool valuesEqual(const QVariant& a, const QVariant& b);
// Ordering on the same terms; values of unrelated types are unordered.
std::partial_ordering compareValues(const QVariant& a, const QVariant& b);

}  // namespace stelvane
