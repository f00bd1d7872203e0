// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/param/values.h"

#include "stelvane/common/errors.h"

#include <QLocale>
#include <QStringList>

namespace stelvane {

namespace {

// Registered up front so a dumped tree read from a pipe in a fresh process
// finds its nested mapping type by name.
[[maybe_unused]] const int orderedMapRegistered = qRegisterMetaType<OrderedMap>();

// An OrderedMap gets its id at run time, so it is compared as a whole type and cannot be a case
// label in mappingEntries. Options is an alias of the same QList type and passes too.
bool isOrderedMap(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<OrderedMap>();
}

QString realText(double value) {
    // The fewest digits that read back as the same double: 0.1 stays 0.1, while 1e+300 is left
    // alone below for its exponent, and inf and nan take no suffix.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Keeps 5.0 apart from 5 in messages about types.
    if (qIsFinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

}  // namespace

// Bool and the char types fall to the default, so true does not equal 1 in valuesEqual. An invalid
// type is no number either.
bool isWholeNumber(QMetaType type) {
    switch (type.id()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

bool isNumber(QMetaType type) {
    return isWholeNumber(type) || type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

bool isSequence(const QVariant& value) {
    const int id = value.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

bool isMapping(const QVariant& value) {
    const int id = value.metaType().id();
    return isOrderedMap(value) || id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

QVariantList sequenceItems(const QVariant& value) {
    return isSequence(value) ? value.toList() : QVariantList();
}

// A QVariantMap gives its entries sorted by key, a QVariantHash in no fixed order, so the text
// displayForm builds from a hash can differ between runs. An OrderedMap comes back as it is,
// repeated keys included.
OrderedMap mappingEntries(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            OrderedMap entries;
            for (auto it = map.begin(); it != map.end(); ++it)
                entries.append({it.key(), it.value()});
            return entries;
        }
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            OrderedMap entries;
            for (auto it = hash.begin(); it != hash.end(); ++it)
                entries.append({it.key(), it.value()});
            return entries;
        }
        default:
            return isOrderedMap(value) ? value.value<OrderedMap>() : OrderedMap();
    }
}

// Lists and mappings call this again for each item, so an OrderedMap of a = 5.0 and b = a list of
// x reads {'a': 5.0, 'b': ['x']}. The order of the tests matters: the text conversion near the end
// would also accept types handled above, such as a QStringList, and show them without brackets.
QString displayForm(const QVariant& value) {
    const QMetaType type = value.metaType();
    if (!value.isValid()) return QStringLiteral("None");
    if (type.id() == QMetaType::QString) return quoted(value.toString());
    if (type.id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (type.id() == QMetaType::Double || type.id() == QMetaType::Float)
        return realText(value.toDouble());
    if (type == QMetaType::fromType<QMetaType>()) return typeName(value.value<QMetaType>());
    if (isSequence(value)) {
        QStringList items;
        for (const QVariant& item : value.toList()) items.append(displayForm(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (isMapping(value)) {
        QStringList items;
        for (const auto& [key, item] : mappingEntries(value))
            items.append(quoted(key) + QStringLiteral(": ") + displayForm(item));
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.canConvert<QString>()) return value.toString();
    return QLatin1Char('<') + QString::fromLatin1(type.name()) + QLatin1Char('>');
}

// Only an outermost text loses its quotes; texts inside a list or mapping keep them, since those
// go through displayForm.
QString plainForm(const QVariant& value) {
    return value.metaType().id() == QMetaType::QString ? value.toString() : displayForm(value);
}

QString typeName(QMetaType type) {
    return type.isValid() ? QString::fromLatin1(type.name()) : QStringLiteral("None");
}

bool valuesEqual(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (isNumber(a.metaType()) && isNumber(b.metaType()))
        return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
    // Compared item by item under these same rules, so a QVariantList and a QStringList holding
    // the same texts are equal, and [1] equals [1.0] but not ['1'].
    if (isSequence(a) && isSequence(b)) {
        const QVariantList left = a.toList(), right = b.toList();
        if (left.size() != right.size()) return false;
        for (qsizetype i = 0; i < left.size(); ++i)
            if (!valuesEqual(left[i], right[i])) return false;
        return true;
    }
    // Mappings arrive here: an OrderedMap does not equal a QVariantMap with the same entries, and
    // two OrderedMaps must agree in order too.
    return a.metaType() == b.metaType() && a == b;
}

std::partial_ordering compareValues(const QVariant& a, const QVariant& b) {
    const bool numbers = isNumber(a.metaType()) && isNumber(b.metaType());
    // Two invalid values share a type, hence the separate validity test: valuesEqual calls them
    // equal, but here they are unordered.
    if (!numbers && (a.metaType() != b.metaType() || !a.isValid()))
        return std::partial_ordering::unordered;
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less) return std::partial_ordering::less;
    if (order == QPartialOrdering::Greater) return std::partial_ordering::greater;
    if (order == QPartialOrdering::Equivalent) return std::partial_ordering::equivalent;
    return std::partial_ordering::unordered;
}

}  // namespace stelvane
