// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An engine option set: one-character keys (a letter, case matters, or "+")
// in order of first appearance, each with a text, a whole number, no value,
// or (tbfast's "pair") a nested set. A later value for a key replaces the
// earlier one in place.
//
//   OptionSet set;
//   set.add("i", QString("infile")).add("C", 0).add("A");
//   set.merge(convertOptions({" -b 62 ", " -F "}));   // b="62", F
//   set.arguments();   // {"-i", "infile", "-C", "0", "-A", "-b", "62", "-F"}

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

namespace stelvane::tandelo {

class OptionSet;
using OptionValue =
    std::variant<std::monostate, QString, qlonglong, std::shared_ptr<const OptionSet>>;

class OptionSet {
public:
    struct Entry {
        QString key;
        OptionValue value;
        bool operator==(const Entry& other) const;
    };

    OptionSet& add(const QString& key, OptionValue value = {});
    OptionSet& add(const QString& key, const char* text) {
        return add(key, OptionValue{QString::fromUtf8(text)});
    }
    OptionSet& add(const QString& key, int number) {
        return add(key, OptionValue{qlonglong(number)});
    }
    // Appends converted keys; a key present on both sides is refused (ValueError)
    // rather than one value silently replacing the other.
    OptionSet& merge(const OptionSet& converted);

    bool contains(const QString& key) const;
    const OptionValue* find(const QString& key) const;
    const QList<Entry>& entries() const { return entries_; }
    QStringList keys() const;
    // The program's arguments: "-k" and the value as the next argument; a nested
    // set contributes nothing here (the engine places it).
    QStringList arguments() const;
    bool operator==(const OptionSet& other) const { return entries_ == other.entries_; }

private:
    QList<Entry> entries_;
};

// The option conversion: every "-" + option character (a letter or "+"),
// optional blanks and a value without "-" or blanks, found left to right in each
// string in turn. An empty value is no value.
OptionSet convertOptions(const QStringList& optionStrings);

// Readable form for messages and test output, e.g. "-i 'infile' -C 0 -A".
QString describe(const OptionSet& set);

}  // namespace stelvane::tandelo
