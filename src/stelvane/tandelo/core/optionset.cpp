// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/optionset.h"

#include "stelvane/common/errors.h"

#include <QRegularExpression>

namespace stelvane::tandelo {

// Keeps options in a flat list that is searched from the front, so each key occurs once and output
// follows the order of first appearance. Repeats are treated differently by route: add replaces
// the value where it stands, so the last one wins inside convertOptions, while merge throws.
// arguments and describe walk the same entries.
bool OptionSet::Entry::operator==(const Entry& other) const {
    if (key != other.key || value.index() != other.value.index()) return false;
    // Comparing the variants directly would compare pointer addresses; nested sets built apart but
    // equal in content must compare equal.
    if (const auto* nested = std::get_if<std::shared_ptr<const OptionSet>>(&value))
        return **nested == *std::get<std::shared_ptr<const OptionSet>>(other.value);
    return value == other.value;
}

OptionSet& OptionSet::add(const QString& key, OptionValue value) {
    for (Entry& entry : entries_) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return *this;
        }
    }
    entries_.append({key, std::move(value)});
    return *this;
}

OptionSet& OptionSet::merge(const OptionSet& converted) {
    for (const Entry& entry : converted.entries_) {
        // Every key is checked before anything is appended, so a throw leaves this set as it was.
        if (contains(entry.key))
            throw ValueError(
                QStringLiteral("Option %1 is given twice, directly and through an option string")
                    .arg(quoted(QLatin1Char('-') + entry.key)));
    }
    entries_.append(converted.entries_);
    return *this;
}

bool OptionSet::contains(const QString& key) const {
    return find(key) != nullptr;
}

// Null means the key is absent; a key without a value gives a pointer to an empty variant. The
// pointer leads into entries_, so a later add or merge can invalidate it.
const OptionValue* OptionSet::find(const QString& key) const {
    for (const Entry& entry : entries_)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

QStringList OptionSet::keys() const {
    QStringList keys;
    for (const Entry& entry : entries_) keys << entry.key;
    return keys;
}

QStringList OptionSet::arguments() const {
    QStringList args;
    for (const Entry& entry : entries_) {
        if (std::holds_alternative<std::shared_ptr<const OptionSet>>(entry.value)) continue;
        args << QLatin1Char('-') + entry.key;
        if (const auto* text = std::get_if<QString>(&entry.value)) args << *text;
        if (const auto* number = std::get_if<qlonglong>(&entry.value))
            args << QString::number(*number);
    }
    return args;
}

OptionSet convertOptions(const QStringList& optionStrings) {
    // "-b62 -F" and "-b 62 -F" both give b the text "62" and F no value. Numbers stay text here,
    // so this b differs from one added as the integer 62.
    static const QRegularExpression pattern(QStringLiteral("-([A-Za-z+])\\s*([^\\s-]*)"));
    OptionSet set;
    for (const QString& options : optionStrings) {
        for (auto it = pattern.globalMatch(options); it.hasNext();) {
            const auto match = it.next();
            const QString value = match.captured(2);
            set.add(match.captured(1), value.isEmpty() ? OptionValue{} : OptionValue{value});
        }
    }
    return set;
}

QString describe(const OptionSet& set) {
    QStringList parts;
    for (const auto& entry : set.entries()) {
        QString part = QLatin1Char('-') + entry.key;
        if (const auto* text = std::get_if<QString>(&entry.value))
            part += QLatin1Char(' ') + quoted(*text);
        if (const auto* number = std::get_if<qlonglong>(&entry.value))
            part += QLatin1Char(' ') + QString::number(*number);
        // Recurses, so a set inside a set is shown in nested braces.
        if (const auto* nested = std::get_if<std::shared_ptr<const OptionSet>>(&entry.value))
            part += QStringLiteral(" {") + describe(**nested) + QLatin1Char('}');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace stelvane::tandelo
