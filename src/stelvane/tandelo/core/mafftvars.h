// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The variables that steer one alignment run, named and defaulted as in MAFFT's
// own driver script. Each holds a text, a whole number, a real number or no
// value, and the kind matters: it is the kind the engine receives.
//
//   MafftVars vars("ginsi");        // the strategy rule applied at once
//   vars.integer("iterate");        // 1000
//   vars.set("iterate", 16);
//   vars.text("gop");               // "1.53"

#include "stelvane/common/io/redirect.h"

#include <QMap>
#include <QVariant>

namespace stelvane::tandelo {

class MafftVars {
public:
    // Every default; with a strategy key, the strategy rule is applied too.
    explicit MafftVars(const QString& strategy = {});

    // The strategy rule: a method's key (methods.h) sets its variables and
    // nothing else; any other key changes nothing.
    void update_from_params(const QString& strategy);

    bool has(const QString& name) const { return values_.contains(name); }
    // KeyError for a variable the record does not have.
    const QVariant& get(const QString& name) const;
    QString text(const QString& name) const;
    qlonglong integer(const QString& name) const;
    double real(const QString& name) const;
    void set(const QString& name, const QVariant& value) { values_[name] = value; }
    void set(const QString& name, const char* text) { values_[name] = QString::fromUtf8(text); }
    void set(const QString& name, int number) { values_[name] = qlonglong(number); }

    // Where the engine's standard error goes: a path, an open stream, or nothing.
    RedirectTarget progressfile = QStringLiteral("/dev/stderr");

    // The whole record for another process; an open progress stream cannot
    // travel and arrives as nothing.
    QVariantMap toVariant() const;
    static MafftVars fromVariant(const QVariantMap& data);
    bool operator==(const MafftVars& other) const { return values_ == other.values_; }

private:
    QMap<QString, QVariant> values_;
};

}  // namespace stelvane::tandelo
