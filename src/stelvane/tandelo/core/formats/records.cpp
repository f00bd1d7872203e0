// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/records.h"

#include "stelvane/common/errors.h"

#include <QFileInfo>

namespace stelvane::tandelo::formats {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr qsizetype kFastaWidth = 60;
}  // namespace

LineCursor::LineCursor(const QByteArray& text, QString fileName)
    : text_(text), fileName_(std::move(fileName)) {}

std::optional<QByteArrayView> LineCursor::next() {
    if (position_ >= text_.size()) return std::nullopt;
    qsizetype end = text_.indexOf('\n', position_);
    if (end < 0) end = text_.size();
    const QByteArrayView line(text_.constData() + position_, end - position_);
    position_ = end + 1;
    ++number_;
    return line;
}

void LineCursor::failAt(qsizetype line, const QString& what) const {
    throw ValueError(
        QStringLiteral("%1, line %2: %3").arg(QFileInfo(fileName_).fileName()).arg(line).arg(what));
}

void LineCursor::failAtEnd(const QString& what) const {
    throw ValueError(QStringLiteral("%1 ends at line %2 before %3: the file looks truncated.")
                         .arg(QFileInfo(fileName_).fileName())
                         .arg(text_.count('\n') + (text_.endsWith('\n') ? 0 : 1))
                         .arg(what));
}

std::vector<QByteArrayView> words(QByteArrayView line) {
    std::vector<QByteArrayView> found;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) found.push_back(line.sliced(start, i - start));
    }
    return found;
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.sliced(start, end - start);
}

void appendResidues(QByteArray& sequence, QByteArrayView text) {
    for (const char c : text)
        if (!isBlank(c) && !(c >= '0' && c <= '9')) sequence.append(c);
}

QByteArray ungapped(const QByteArray& sequence) {
    QByteArray out;
    out.reserve(sequence.size());
    for (const char c : sequence)
        if (c != '-' && c != '.' && c != '~') out.append(c);
    return out;
}

QByteArray fastaOf(const Records& records, bool ungap) {
    QByteArray out;
    for (const Record& record : records) {
        const QByteArray residues = ungap ? ungapped(record.sequence) : record.sequence;
        out.reserve(out.size() + record.name.size() + residues.size() * 61 / 60 + 4);
        out.append('>').append(record.name).append('\n');
        for (qsizetype i = 0; i < residues.size(); i += kFastaWidth)
            out.append(residues.constData() + i, std::min(kFastaWidth, residues.size() - i))
                .append('\n');
    }
    return out;
}

Records parseFasta(const QByteArray& fasta) {
    Records records;
    LineCursor lines(fasta, {});
    while (auto line = lines.next()) {
        if (line->startsWith('>'))
            records.push_back({line->sliced(1).toByteArray(), {}});
        else if (!records.empty())
            records.back().sequence.append(trimmed(*line));
    }
    return records;
}

QString shown(QByteArrayView name) {
    return quoted(QString::fromUtf8(name));
}

}  // namespace stelvane::tandelo::formats
