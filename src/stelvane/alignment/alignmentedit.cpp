// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/alignmentedit.h"

#include "stelvane/common/errors.h"

#include <QDataStream>
#include <QIODevice>

namespace stelvane {

namespace {
using Kind = AlignmentEdit::Kind;
// The first byte of each serialised edit, and the one value deserialise accepts. A change to the
// fields or their order needs a new number, or older bytes would be read into the wrong fields.
constexpr quint8 kVersion = 1;

AlignmentEdit withRows(Kind kind, std::vector<int> rows) {
    AlignmentEdit edit;
    edit.kind = kind;
    edit.rows = std::move(rows);
    return edit;
}

AlignmentEdit withBlock(Kind kind, CellRange block) {
    AlignmentEdit edit;
    edit.kind = kind;
    edit.block = block;
    return edit;
}

// The count goes first, then each value in 32 bits, so readInts knows where the list ends: {3, 4,
// 9} takes 4 + 3 * 4 = 16 bytes.
void writeInts(QDataStream& out, const std::vector<int>& values) {
    out << quint32(values.size());
    for (int v : values) out << qint32(v);
}

std::vector<int> readInts(QDataStream& in) {
    quint32 size = 0;
    in >> size;
    std::vector<int> values;
    // The vector grows with the values read and is not sized from the count, so a damaged, huge
    // count ends at the first failed read instead of reserving memory for it. That failed read
    // still adds one value; deserialise then sees the stream's status and throws the edit away.
    for (quint32 i = 0; i < size && in.status() == QDataStream::Ok; ++i) {
        qint32 v = 0;
        in >> v;
        values.push_back(v);
    }
    return values;
}
}  // namespace

AlignmentEdit AlignmentEdit::insertGaps(std::vector<int> rows, int column, int count) {
    AlignmentEdit edit = withRows(Kind::InsertGaps, std::move(rows));
    edit.column = column;
    edit.count = count;
    return edit;
}

AlignmentEdit AlignmentEdit::deleteGaps(CellRange block) {
    return withBlock(Kind::DeleteGaps, block);
}

AlignmentEdit AlignmentEdit::slideBlock(CellRange block, int offset) {
    AlignmentEdit edit = withBlock(Kind::SlideBlock, block);
    edit.offset = offset;
    return edit;
}

AlignmentEdit AlignmentEdit::deleteRows(std::vector<int> rows) {
    return withRows(Kind::DeleteRows, std::move(rows));
}

AlignmentEdit AlignmentEdit::renameRow(int row, QByteArray name) {
    // The braces make a list that holds the one row number, not a list of that length; applying
    // the edit refuses any other number of rows.
    AlignmentEdit edit = withRows(Kind::RenameRow, {row});
    edit.text = std::move(name);
    return edit;
}

AlignmentEdit AlignmentEdit::moveRows(std::vector<int> rows, int offset) {
    AlignmentEdit edit = withRows(Kind::MoveRows, std::move(rows));
    edit.offset = offset;
    return edit;
}

AlignmentEdit AlignmentEdit::moveRowsTo(std::vector<int> rows, int index) {
    AlignmentEdit edit = withRows(Kind::MoveRowsTo, std::move(rows));
    edit.index = index;
    return edit;
}

AlignmentEdit AlignmentEdit::sortRows(SortKey key, int reference) {
    AlignmentEdit edit;
    edit.kind = Kind::SortRows;
    edit.key = key;
    edit.reference = reference;
    return edit;
}

AlignmentEdit AlignmentEdit::deleteColumns(std::vector<int> columns) {
    AlignmentEdit edit;
    edit.kind = Kind::DeleteColumns;
    edit.columns = std::move(columns);
    return edit;
}

AlignmentEdit AlignmentEdit::deleteGapOnlyColumns() {
    AlignmentEdit edit;
    edit.kind = Kind::DeleteGapOnlyColumns;
    return edit;
}

AlignmentEdit AlignmentEdit::deleteGappyColumns(double threshold) {
    AlignmentEdit edit;
    edit.kind = Kind::DeleteGappyColumns;
    edit.threshold = threshold;
    return edit;
}

AlignmentEdit AlignmentEdit::removeAllGaps(std::vector<int> rows) {
    return withRows(Kind::RemoveAllGaps, std::move(rows));
}

AlignmentEdit AlignmentEdit::reverseComplement(std::vector<int> rows) {
    return withRows(Kind::ReverseComplement, std::move(rows));
}

AlignmentEdit AlignmentEdit::appendRows(QByteArray fasta) {
    AlignmentEdit edit;
    edit.kind = Kind::AppendRows;
    edit.text = std::move(fasta);
    return edit;
}

// Each field is written whatever the kind, unused ones with their defaults, so a single layout
// serves all kinds. The order here must match the reads in deserialise exactly, since nothing in
// the bytes names a field.
QByteArray AlignmentEdit::serialise() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the encoding of the stream, so that bytes written under one Qt release can be read
    // under another; deserialise sets the same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << kVersion << quint8(kind);
    writeInts(out, rows);
    writeInts(out, columns);
    // The casts fix the width of each number in the bytes; the reads use the same types, and a
    // mismatch would shift each field after it.
    out << qint32(block.top) << qint32(block.left) << qint32(block.bottom) << qint32(block.right)
        << qint32(column) << qint32(count) << qint32(offset) << qint32(index) << quint8(key)
        << qint32(reference) << threshold << text << quint32(names.size());
    for (const QByteArray& name : names) out << name;
    out << quint32(rna.size());
    for (quint8 flag : rna) out << flag;
    out << widened;
    return bytes;
}

// Reads in the order serialise writes. Version and kind are checked first, because the rest has a
// known layout only for this version; the other reads are checked together at the end, as a stream
// that has failed keeps its error status.
AlignmentEdit AlignmentEdit::deserialise(QByteArrayView bytes) {
    const QByteArray copy = bytes.toByteArray();
    QDataStream in(copy);
    in.setVersion(QDataStream::Qt_6_0);
    // Empty input leaves the version at 0, which differs from kVersion, so it is refused as an
    // unknown kind before any list is read.
    quint8 version = 0, kind = 0, key = 0;
    in >> version >> kind;
    // Kinds are stored by their number, 0 for InsertGaps to 19 for InsertColumns, so 20 is the
    // first one refused. A new kind belongs after the last, with kKinds moved on to it: one put in
    // between would renumber the kinds in journals already written.
    if (version != kVersion || kind >= kKinds)
        throw ValueError(
            QStringLiteral("The journal holds an edit of an unknown kind (%1, version %2).")
                .arg(kind)
                .arg(version));
    AlignmentEdit edit;
    edit.kind = Kind(kind);
    edit.rows = readInts(in);
    edit.columns = readInts(in);
    qint32 top = 0, left = 0, bottom = 0, right = 0, column = 0, count = 0, offset = 0, index = 0,
           reference = 0;
    quint32 names = 0, flags = 0;
    in >> top >> left >> bottom >> right >> column >> count >> offset >> index >> key >>
        reference >> edit.threshold >> edit.text >> names;
    for (quint32 i = 0; i < names && in.status() == QDataStream::Ok; ++i)
        in >> edit.names.emplace_back();
    in >> flags;
    for (quint32 i = 0; i < flags && in.status() == QDataStream::Ok; ++i)
        in >> edit.rna.emplace_back();
    in >> edit.widened;
    // Bytes left over are refused just as missing ones are: either way the layout read is not the
    // one written.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        throw ValueError(QStringLiteral("The journal holds a damaged edit."));
    edit.block = {top, left, bottom, right};
    edit.column = column;
    edit.count = count;
    edit.offset = offset;
    edit.index = index;
    edit.key = SortKey(key);
    edit.reference = reference;
    return edit;
}

qint64 AlignmentEdit::memoryBytes() const {
    // Counts capacities, not sizes, since spare room is held too. The sizeof covers the vectors'
    // and strings' own fields; what they point to is added, and the loop below adds the bytes each
    // name holds.
    qint64 bytes = sizeof(*this) + qint64((rows.capacity() + columns.capacity()) * sizeof(int)) +
                   text.capacity() + qint64(names.capacity() * sizeof(QByteArray)) +
                   qint64(rna.capacity());
    for (const QByteArray& name : names) bytes += name.capacity();
    return bytes;
}

}  // namespace stelvane
