// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/param/field.h"

#include "stelvane/common/errors.h"

#include <optional>

namespace stelvane {

namespace {

// The last occurrence wins, as with any other assignment.
std::optional<QVariant> option(const Options& options, QLatin1String name) {
    // An option given as nothing still counts as given: the optional is then engaged and holds an
    // invalid QVariant. So {"type", QVariant()} reaches setType() and throws, while leaving the
    // option out skips it.
    std::optional<QVariant> found;
    for (const auto& [key, value] : options)
        if (key == name) found = value;
    return found;
}

// The fallback needs whole-number types on both sides. Nothing is converted, so an int accepted by
// a qlonglong field stays an int in value_.
bool hasType(const QVariant& value, QMetaType type) {
    return value.metaType() == type || (isWholeNumber(type) && isWholeNumber(value.metaType()));
}

}  // namespace

// Type, list and range are applied before default and value, however the options are ordered,
// because setValue() checks against them. Handled the other way round, a bad default would pass
// unchecked.
Field::Field(const QVariant& key, const Options& options) : Node(key) {
    if (auto label = option(options, QLatin1String("label"))) label_ = *label;
    if (auto type = option(options, QLatin1String("type"))) setType(*type);
    if (auto list = option(options, QLatin1String("list"))) list_ = *list;
    if (auto range = option(options, QLatin1String("range"))) {
        // Either bound may be nothing, since checkBound() skips an invalid one: {1, nothing} sets
        // only a minimum. The pair still needs exactly two items.
        const QVariantList bounds = sequenceItems(*range);
        if (bounds.size() != 2)
            throw TypeError(QStringLiteral("range ") + plainForm(*range) +
                            QStringLiteral(" is not a pair of bounds"));
        setRange(bounds[0], bounds[1]);
    }
    // The default has to pass validation even when a value follows. With default 1 and value 5,
    // both are checked, default_ stays 1 and value_ ends as 5.
    if (auto value = option(options, QLatin1String("default"))) {
        default_ = *value;
        setValue(*value);
    }
    if (auto value = option(options, QLatin1String("value"))) setValue(*value);
    // The known names are skipped because they are all fixed members, which assignMember()
    // refuses. Other fixed names, such as "copy", do reach it and fail construction with
    // AttributeError.
    static const QStringList known = {"label", "type", "list", "range", "default", "value"};
    for (const auto& [name, value] : options)
        if (!known.contains(name)) assignMember(name, value);
}

void Field::setType(const QVariant& type) {
    // metaType() describes what the variant contains, so a QMetaType must be wrapped inside it; a
    // sample value of the wanted type is refused.
    if (type.metaType() != QMetaType::fromType<QMetaType>())
        throw TypeError(QStringLiteral("new type ") + plainForm(type) +
                        QStringLiteral(" is not a type"));
    type_ = type.value<QMetaType>();
}

void Field::setRange(const QVariant& low, const QVariant& high) {
    low_ = low;
    high_ = high;
}

QString Field::valueMessage(const QVariant& value) const {
    return QStringLiteral("new value ") + displayForm(value) + QStringLiteral(" for field ") +
           quoted(key());
}

void Field::setValue(const QVariant& value) {
    if (type_.isValid() && !hasType(value, type_))
        throw TypeError(valueMessage(value) + QStringLiteral(" not of type ") + typeName(type_));
    checkList(value);
    checkBound(value, low_, true);
    checkBound(value, high_, false);
    // Assigned only after every check that can throw, which is what preserves the old value on
    // failure.
    value_ = value;
}

// setList() stores without looking, so a list of the wrong shape is reported only here, at the
// next setValue().
void Field::checkList(const QVariant& value) const {
    if (!list_.isValid()) return;
    QVariantList allowed;
    if (isSequence(list_)) {
        allowed = sequenceItems(list_);
    } else if (isMapping(list_)) {
        for (const auto& entry : mappingEntries(list_)) allowed.append(entry.first);
    } else {
        // Guessing what a scalar list means could let a wrong value through.
        throw TypeError(QStringLiteral("list ") + displayForm(list_) +
                        QStringLiteral(" of field ") + quoted(key()) +
                        QStringLiteral(" is neither a sequence nor a mapping"));
    }
    if (allowed.isEmpty()) return;
    for (const QVariant& item : allowed)
        if (valuesEqual(item, value)) return;
    throw ValueError(valueMessage(value) + QStringLiteral(" not in list"));
}

void Field::checkBound(const QVariant& value, const QVariant& bound, bool lower) const {
    if (!bound.isValid()) return;
    const auto order = compareValues(value, bound);
    // This test must stay: an unordered result is neither below nor above zero, so the value would
    // slip past both comparisons below. An equivalent result passes both, so a range of 1 to 10
    // accepts 10 and refuses 11.
    if (order == std::partial_ordering::unordered)
        throw TypeError(valueMessage(value) + QStringLiteral(" cannot be compared with ") +
                        plainForm(bound));
    if (lower && order < 0)
        throw ValueError(valueMessage(value) + QStringLiteral(" is less than ") + plainForm(bound));
    if (!lower && order > 0)
        throw ValueError(valueMessage(value) + QStringLiteral(" is more than ") + plainForm(bound));
}

std::unique_ptr<Field> Field::copy() const {
    // The copy constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Field>(new Field(*this));
}

QString Field::toString() const {
    return className() + QStringLiteral("('") + label() + QStringLiteral("': ") +
           plainForm(value_) + QLatin1Char(')');
}

QString Field::toLongString() const {
    return className() + QStringLiteral("(key=") + quoted(key()) + QStringLiteral(", value=") +
           displayForm(value_) + QStringLiteral(", type=") + typeName(type_) +
           QStringLiteral(", label=") + displayForm(label_) + QStringLiteral(", doc=") +
           displayForm(doc()) + QStringLiteral(", default=") + displayForm(default_) +
           QStringLiteral(", list=") + displayForm(list_) + QStringLiteral(", range=(") +
           displayForm(low_) + QStringLiteral(", ") + displayForm(high_) +
           QStringLiteral("), parent=") + parentReference() + QStringLiteral(") at ") + identity();
}

// A member missing here could be given as an option and would silently land in extras_.
QStringList Field::fixedMembers() const {
    return {"key",     "doc",   "label", "type",   "list",   "range",
            "default", "value", "copy",  "_label", "_parent"};
}

}  // namespace stelvane
