// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/formats/nexus.h"

#include "stelvane/common/bytevectors.h"
#include "stelvane/common/errors.h"
#include "stelvane/tandelo/core/formats/bytewords.h"
#include "stelvane/tandelo/core/formats/rowindex.h"

#include <array>
#include <cctype>
#include <deque>
#include <optional>

namespace stelvane::tandelo::formats {

namespace {

constexpr qsizetype kBlockWidth = 60;

struct Token {
    QByteArrayView text;  // into the file, or into the unquoted names
    qsizetype line = 0;
    bool quoted = false;
    bool is(const char* word) const {
        return !quoted && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSemicolon() const { return text.size() == 1 && text[0] == ';'; }  // quoted or not
};

// Words, quoted words, ';' and '=' apart, with the line each starts on, made
// as they are asked for: a matrix has millions, and the reader looks only a
// few ahead of where it is.
class Tokens {
public:
    Tokens(const QByteArray& text, LineCursor& lines) : text_(text), lines_(lines) {}
    // Token `i` (counted from the first), or nothing past the last; good until
    // the next token is asked for.
    const Token* get(size_t i) {
        while (i >= first_ + window_.size())
            if (!readOne()) return nullptr;
        return &window_[i - first_];
    }
    // Tokens before `i` are no longer asked for: dropped in batches, so that
    // the window is not moved for every token.
    void forget(size_t i) {
        const size_t done = std::min(i - std::min(i, first_), window_.size());
        if (done < 1024 && done < window_.size()) return;
        window_.erase(window_.begin(), window_.begin() + qsizetype(done));
        first_ += done;
    }

    // The rest of the line after token `next - 1`, the last one read, when it
    // holds words alone (no ';', '=', comment or quote), which are then not
    // made into tokens; nothing otherwise. A matrix's rows are such lines.
    std::optional<QByteArrayView> wordsToLineEnd(size_t next) {
        if (next != first_ + window_.size()) return std::nullopt;
        const qsizetype end = firstOf(text_, i_, [](Bytes u) {
            return Bytes(u == '\n') | Bytes(u == ';') | Bytes(u == '=') | Bytes(u == '[') |
                   Bytes(u == '\'');
        });
        if (end < text_.size() && text_[end] != '\n') return std::nullopt;
        const QByteArrayView rest = QByteArrayView(text_).sliced(i_, end - i_);
        i_ = end;
        return rest;
    }

private:
    bool readOne();

    const QByteArray& text_;
    LineCursor& lines_;
    std::vector<Token> window_;
    std::deque<QByteArray> unquoted_;  // quoted names with quotes of their own, one quote each
    size_t first_ = 0;
    qsizetype i_ = 0, line_ = 1;
};

bool Tokens::readOne() {
    const QByteArray& text = text_;
    qsizetype& i = i_;
    qsizetype& line = line_;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c == ' ' || c == '\t') {
            i = firstOf(text, i, nonBlanksOf);
        } else if (c == '\n') {
            ++i;
        } else if (c == '[') {
            const qsizetype start = line;
            for (int depth = 0; i < text.size(); ++i) {
                if (text[i] == '\n') ++line;
                depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
                if (depth == 0) break;
            }
            if (i >= text.size())
                lines_.failAt(start, QStringLiteral("the comment is never closed"));
            ++i;
        } else if (c == '\'') {
            Token& token = window_.emplace_back(Token{{}, line, true});
            const qsizetype start = ++i;
            bool doubled = false;  // '' stands for one quote
            for (;; ++i) {
                i = firstOf(text, i, [](Bytes u) { return Bytes(u == '\'') | Bytes(u == '\n'); });
                if (i >= text.size())
                    lines_.failAt(token.line, QStringLiteral("the quoted name is never closed"));
                if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
                    doubled = true;
                    ++i;
                } else if (text[i] == '\'') {
                    break;
                } else {
                    ++line;
                }
            }
            token.text = QByteArrayView(text).sliced(start, i - start);
            if (doubled)
                token.text = unquoted_.emplace_back(token.text.toByteArray().replace("''", "'"));
            ++i;
            return true;
        } else if (c == ';' || c == '=') {
            window_.push_back({c == ';' ? ";" : "=", line, false});
            ++i;
            return true;
        } else {
            const qsizetype start = i;
            i = firstOf(text, i, [](Bytes u) {
                return Bytes(u == ' ') | Bytes(u == '\t') | Bytes(u == '\n') | Bytes(u == ';') |
                       Bytes(u == '=') | Bytes(u == '[') | Bytes(u == '\'');
            });
            window_.push_back({QByteArrayView(text).sliced(start, i - start), line, false});
            return true;
        }
    }
    return false;
}

// Nothing after the matrix may be another: a second DATA or CHARACTERS block
// is refused with the number of blocks.
void refuseMoreMatrices(Tokens& tokens, size_t at, LineCursor& lines) {
    qsizetype blocks = 1, second = 0;
    try {
        for (const Token* token; (tokens.forget(at), token = tokens.get(at)); ++at) {
            if (!token->is("BEGIN")) continue;
            const qsizetype line = token->line;
            const Token* kind = tokens.get(at + 1);
            if (kind && (kind->is("DATA") || kind->is("CHARACTERS")) && ++blocks == 2)
                second = line;
        }
    } catch (const ValueError&) {
        // Blocks of other programs need not make sense here: the matrix was read.
    }
    if (blocks > 1)
        lines.failAt(second, QStringLiteral("a second DATA block starts here: the file holds %1 "
                                            "matrices, and Tandelo reads one. Keep one DATA or "
                                            "CHARACTERS block per file.")
                                 .arg(blocks));
}

struct Matrix {
    qsizetype taxa = -1, columns = -1;
    bool interleaved = false;
    char matchChar = 0;
    char missing = '?';
};

}  // namespace

Records readNexus(const QByteArray& text, const QString& fileName, bool ungap) {
    LineCursor lines(text, fileName);
    Tokens tokens(text, lines);
    size_t at = 1;  // after #NEXUS
    auto more = [&](const char* what) -> Token {
        const Token* token = tokens.get(at);
        if (!token) lines.failAtEnd(QString::fromLatin1(what));
        return *token;
    };
    // Token `i`'s text, or nothing past the last.
    auto textAt = [&](size_t i) {
        const Token* token = tokens.get(i);
        return token ? token->text : QByteArrayView();
    };
    Matrix matrix;
    // Into the data block; a TAXA block before it may give NTAX.
    for (;; ++at) {
        tokens.forget(at);
        const Token token = more("a DATA or CHARACTERS block");
        if (token.is("NTAX") && tokens.get(at + 2) && textAt(at + 1) == "=")
            matrix.taxa = textAt(at + 2).toLongLong();
        if (token.is("BEGIN") && tokens.get(at + 1) &&
            (tokens.get(at + 1)->is("DATA") || tokens.get(at + 1)->is("CHARACTERS")))
            break;
    }
    at += 2;
    auto value = [&](size_t& i) {
        if (tokens.get(i + 2) && textAt(i + 1) == "=") return textAt(i += 2).toByteArray();
        return QByteArray();
    };
    for (;;) {
        tokens.forget(at);
        const Token command = more("the block's MATRIX");
        if (command.is("MATRIX")) break;
        size_t i = at;
        for (const Token* found; (found = tokens.get(i)) && !found->isSemicolon(); ++i) {
            const Token token = *found;  // value() reads on, which may move the window
            if (token.is("NTAX"))
                matrix.taxa = value(i).toLongLong();
            else if (token.is("NCHAR"))
                matrix.columns = value(i).toLongLong();
            else if (token.is("INTERLEAVE"))
                matrix.interleaved = value(i).toLower() != "no";
            else if (token.is("MATCHCHAR"))
                matrix.matchChar = value(i).left(1).append('\0').at(0);
            else if (token.is("TRANSPOSE"))
                lines.failAt(token.line, QStringLiteral("the matrix is TRANSPOSEd (a row per "
                                                        "character), and Tandelo reads a row per "
                                                        "taxon. Write it untransposed."));
            else if (token.is("MISSING"))
                matrix.missing = value(i).left(1).append('?').at(0);
        }
        at = i + 1;
    }
    const qsizetype matrixLine = tokens.get(at)->line;
    if (matrix.columns <= 0)
        lines.failAt(matrixLine, QStringLiteral("the block gives no NCHAR= before its MATRIX"));
    ++at;
    // MATCHCHAR takes the first row's column: the gaps stay until it is resolved.
    const bool dropGaps = ungap && !matrix.matchChar;
    Records records;
    RowIndex index;  // interleaved blocks repeat the taxa in one order
    qsizetype reserved = 0;
    const auto findOrAdd = [&](const Token& name) -> Record& {
        if (const qsizetype known = index.find(name.text); known >= 0) {
            if (size_t(known + kRowsAhead) < records.size())
                prefetchEnd(records[size_t(known + kRowsAhead)].sequence);
            return records[size_t(known)];
        }
        if (matrix.taxa > 0 && qsizetype(records.size()) == matrix.taxa)
            lines.failAt(name.line, QStringLiteral("%1 is one taxon more than NTAX=%2")
                                        .arg(shown(name.text))
                                        .arg(matrix.taxa));
        index.add(name.text);
        records.push_back({name.text.toByteArray(), {}});
        // Room for the row's declared columns while all rows' room fits in the
        // file, as every cell is a byte of it: a wrong NCHAR asks for no more.
        if (!dropGaps && matrix.columns <= text.size() - reserved) {
            records.back().sequence.reserve(matrix.columns);
            reserved += matrix.columns;
        }
        return records.back();
    };
    for (;;) {
        tokens.forget(at);
        if (const Token next = more("the matrix's closing ';'"); !next.quoted && next.isSemicolon())
            break;
        const Token name = *tokens.get(at++);
        Record& record = findOrAdd(name);
        const qsizetype before = record.columns;
        // Interleaved: the residues on the name's line; else the name's whole row.
        if (matrix.interleaved)
            if (const auto words = tokens.wordsToLineEnd(at))
                appendResidues(record, *words, dropGaps);
        for (const Token* token;
             (token = tokens.get(at)) && !token->isSemicolon() && !token->quoted &&
             (matrix.interleaved ? token->line == name.line : record.columns < matrix.columns);
             ++at)
            appendResidues(record, token->text, dropGaps);
        if (record.columns == before)
            lines.failAt(
                name.line,
                QStringLiteral("the taxon %1 has no residues on this line").arg(shown(name.text)));
        if (record.columns > matrix.columns)
            lines.failAt(tokens.get(at - 1)->line,
                         QStringLiteral("the taxon %1 has more than NCHAR=%2 columns")
                             .arg(shown(name.text))
                             .arg(matrix.columns));
    }
    const qsizetype endLine = tokens.get(at)->line;
    refuseMoreMatrices(tokens, at + 1, lines);
    if (matrix.taxa > 0 && qsizetype(records.size()) != matrix.taxa)
        lines.failAt(endLine, QStringLiteral("the matrix has %1 taxa, not NTAX=%2")
                                  .arg(records.size())
                                  .arg(matrix.taxa));
    for (Record& record : records) {
        if (record.columns != matrix.columns)
            lines.failAt(endLine, QStringLiteral("the taxon %1 has %2 columns, not NCHAR=%3")
                                      .arg(shown(record.name))
                                      .arg(record.columns)
                                      .arg(matrix.columns));
        if (matrix.matchChar && &record != &records.front())
            for (qsizetype i = 0; i < record.sequence.size(); ++i)
                if (record.sequence[i] == matrix.matchChar)
                    record.sequence[i] = records.front().sequence[i];
        // For MAFFT, missing data is '?' whatever symbol the block chose
        // (a letter would be a residue: it stays).
        if (ungap && matrix.missing != '?' && !std::isalpha(uchar(matrix.missing)))
            record.sequence.replace(matrix.missing, '?');
    }
    return records;
}

QByteArray nexusDataType(const AlignedRows& alignment) {
    // Per byte: 1 a letter, 2 a nucleotide (ACGTUN), 4 another letter than the
    // nucleotide ambiguity codes, 8 T, 16 U.
    std::array<unsigned char, 256> kind{};
    for (int c = 0; c < 256; ++c) {
        if (!std::isalpha(c)) continue;
        const char upper = char(std::toupper(c));
        kind[size_t(c)] = 1 | (QByteArrayView("ACGTUN").contains(upper) ? 2 : 0) |
                          (!QByteArrayView("ACGTUNRYKMSWBDHV").contains(upper) ? 4 : 0) |
                          (upper == 'T' ? 8 : 0) | (upper == 'U' ? 16 : 0);
    }
    // Summed per byte rather than counted per byte value: runs of one byte
    // (gaps) would wait on the same counter.
    qsizetype nucleotides = 0, letters = 0;
    unsigned seen = 0;
    for (qsizetype i = 0; i < alignment.count(); ++i) {
        alignment.row(i).eachPiece([&](qsizetype, const char* piece, qsizetype n) {
            unsigned char any = 0;
            qsizetype rowLetters = 0, rowNucleotides = 0;
            for (const char* c = piece; c < piece + n; ++c) {
                const unsigned char k = kind[uchar(*c)];
                any |= k;
                rowLetters += k & 1;
                rowNucleotides += (k >> 1) & 1;
            }
            seen |= any;
            letters += rowLetters, nucleotides += rowNucleotides;
        });
        if (seen & 4) return "PROTEIN";  // whatever the rest holds
    }
    // As MAFFT decides: mostly ACGTUN makes nucleotides.
    if (letters == 0 || nucleotides * 10 < letters * 9) return "PROTEIN";
    return (seen & 16) && !(seen & 8) ? "RNA" : "DNA";
}

namespace {
QByteArray nexusName(const QByteArray& name) {
    for (const char c : name)
        if (!(std::isalnum(uchar(c)) || c == '_' || c == '.' || c == '|'))
            return '\'' + QByteArray(name).replace("'", "''") + '\'';
    return name;
}
}  // namespace

namespace {

// With `symbols`, the FORMAT command names the missing and gap symbols, as
// MrBayes needs for gaps; PhyML refuses both subcommands, and needs a blank
// line after the last block.
void writeNexus(const AlignedRows& alignment, ChunkWriter& out, bool symbols) {
    constexpr qsizetype kSlack = RowCursor::kSlack;
    const qsizetype columns = alignment.count() == 0 ? 0 : alignment.row(0).residues;
    std::vector<QByteArray> names;
    qsizetype width = 0;
    for (const QByteArray& name : alignment.names()) {
        names.push_back(nexusName(name));
        width = std::max(width, names.back().size());
    }
    // Each name padded to two past the longest, one after the other, moved in
    // pieces of 16 bytes; each row goes on where its last block ended.
    const qsizetype stride = width + 2;
    QByteArray padded(alignment.count() * stride + 16, ' ');
    std::vector<RowCursor> rowAt;
    rowAt.reserve(size_t(alignment.count()));
    for (qsizetype i = 0; i < alignment.count(); ++i) {
        const QByteArray& name = names[size_t(i)];
        std::memcpy(padded.data() + i * stride, name.constData(), size_t(name.size()));
        rowAt.emplace_back(alignment.row(i));
    }
    out.append("#NEXUS\n\nBEGIN DATA;\n  DIMENSIONS NTAX=" + QByteArray::number(alignment.count()) +
               " NCHAR=" + QByteArray::number(columns) +
               ";\n  FORMAT DATATYPE=" + nexusDataType(alignment) +
               (symbols ? " MISSING=? GAP=-" : "") + " INTERLEAVE;\n  MATRIX\n");
    for (qsizetype start = 0; start < columns; start += kBlockWidth) {
        if (start > 0) out.append('\n');
        for (qsizetype i = 0; i < alignment.count(); ++i) {
            const qsizetype n =
                std::clamp<qsizetype>(alignment.row(i).residues - start, 0, kBlockWidth);
            if (i + RowCursor::kAhead < alignment.count())
                rowAt[size_t(i + RowCursor::kAhead)].prefetch();
            char* at = out.claim(stride + n + 1 + kSlack);
            for (qsizetype k = 0; k < stride; k += 16)
                std::memcpy(at + k, padded.constData() + i * stride + k, 16);
            at += stride;
            rowAt[size_t(i)].take(n, at);
            toUpperAscii(at, n);
            at[n] = '\n';
            out.giveBack(kSlack);
        }
    }
    // PhyML counts a block as ended by a blank line, the last one too.
    out.append(symbols ? "  ;\nEND;\n" : "\n  ;\nEND;\n");
}

}  // namespace

void writeNexus(const AlignedRows& alignment, ChunkWriter& out) {
    writeNexus(alignment, out, true);
}

void writePhymlNexus(const AlignedRows& alignment, ChunkWriter& out) {
    writeNexus(alignment, out, false);
}

}  // namespace stelvane::tandelo::formats
