// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/safenames.h"

#include "stelvane/common/io/chunkwriter.h"
#include "stelvane/tandelo/core/formats/alignedrows.h"
#include "stelvane/tandelo/core/formats/records.h"

#include <QSet>

namespace stelvane::tandelo {

using namespace formats;

namespace {

bool isSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

QByteArray safeName(const QByteArray& name) {
    QByteArray safe = name;
    for (char& c : safe)
        if (!isSafe(c)) c = '_';
    bool digits = true;
    for (const char c : safe) digits = digits && c >= '0' && c <= '9';
    return digits ? "seq_" + safe : safe;
}

// The map's columns are separated by a tab, its rows by a line feed.
QByteArray mapped(const QByteArray& name) {
    QByteArray field = name;
    return field.replace('\t', ' ');
}

}  // namespace

SafeNames safeNames(const QByteArray& alignment) {
    const AlignedRows rows(alignment);
    // A name that is safe already keeps itself; one made safe that meets
    // another takes the first free number.
    QSet<QByteArray> used;
    for (const QByteArray& name : rows.names())
        if (safeName(name) == name) used.insert(name);
    std::vector<QByteArray> names;
    QSet<QByteArray> kept;  // safe names given to their row already
    SafeNames safe;
    for (const QByteArray& name : rows.names()) {
        QByteArray written = safeName(name);
        if (written != name || kept.contains(name)) {
            for (int n = 2; used.contains(written); ++n)
                written = safeName(name) + '_' + QByteArray::number(n);
            used.insert(written);
        } else {
            kept.insert(name);
        }
        safe.renamed += written != name;
        safe.map += written + '\t' + mapped(name) + '\n';
        names.push_back(std::move(written));
    }
    safe.fasta = gathered([&](ChunkWriter& out) {
        QByteArray row;
        for (qsizetype i = 0; i < rows.count(); ++i) {
            row.resize(rows.row(i).residues);
            rows.row(i).copy(0, row.size(), row.data());
            writeFastaRecord(names[size_t(i)], row, out);
        }
    });
    return safe;
}

}  // namespace stelvane::tandelo
