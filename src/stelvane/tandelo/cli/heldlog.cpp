// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "heldlog.h"

#include <QRegularExpression>

namespace stelvane::tandelo {

namespace {
constexpr qsizetype kKept = 16 * 1024;  // far more than a few lines of an error
}

void HeldLog::write(const QString& text) {
    tail_ += text;
    if (tail_.size() > 2 * kKept) tail_ = tail_.right(kKept);
}

QString HeldLog::lastLines(int count) const {
    static const QRegularExpression ends(QStringLiteral("[\r\n]"));
    QStringList lines = tail_.split(ends, Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    const QStringList last = lines.mid(std::max<qsizetype>(0, lines.size() - count));
    return last.isEmpty() ? QString() : last.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace stelvane::tandelo
