// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// The formats on a whole family: each input format read as the run reads its
// input (convertInput: the file to MAFFT's FASTA) against FASTA's own path, and
// each output format written for the family's alignment against FASTA's write.
// An alignment format is read against the same alignment as FASTA (aligned.fas),
// the others against the family's FASTA. The median of ROUNDS rounds, the
// formats alternated within each round. Beside each ratio, the floor that the
// bytes alone set: reading the file's bytes as the run reads them, and saving
// the written file's bytes as they are, against the same FASTA reference.
//
//   bench_formats FASTA [ALIGNMENT] [ROUNDS]
//
// FASTA is the family (e.g. pf00009-10036.fa). ALIGNMENT is its alignment as
// MAFFT wrote it; without one, every sequence is padded with gaps to the
// longest (an alignment of the same size as a loose one). Names get a number in
// front, so that the 10-character cut of PHYLIP keeps them apart.
#include "stelvane/common/io/fileio.h"
#include "stelvane/common/io/savefile.h"
#include "stelvane/common/io/temporarydirectory.h"
#include "stelvane/tandelo/core/formats/formats.h"
#include "stelvane/tandelo/core/textfile.h"
#include "support/families.h"

#include <QFile>
#include <cstdio>
#include <map>

using namespace stelvane;
using namespace stelvane::tandelo;

namespace {

using Rows = std::vector<std::pair<QByteArray, QByteArray>>;

Rows rowsOf(const QByteArray& fasta) {
    Rows rows;
    for (const QByteArray& line : fasta.split('\n')) {
        if (line.startsWith('>'))
            rows.push_back(
                {"s" + QByteArray::number(qsizetype(rows.size())) + "_" + line.mid(1), {}});
        else if (!rows.empty())
            rows.back().second += line.trimmed();
    }
    return rows;
}

QByteArray fastaOf(const Rows& rows) {
    QByteArray out;
    for (const auto& [name, sequence] : rows) {
        out += '>' + name + '\n';
        for (qsizetype i = 0; i < sequence.size(); i += 60) out += sequence.mid(i, 60) + '\n';
    }
    return out;
}

QByteArray padded(Rows rows) {
    qsizetype width = 0;
    for (const auto& row : rows) width = std::max(width, row.second.size());
    for (auto& row : rows) row.second += QByteArray(width - row.second.size(), '-');
    return fastaOf(rows);
}

QByteArray residueLines(const QByteArray& sequence, const char* indent, bool numbersAfter) {
    QByteArray out;
    for (qsizetype i = 0; i < sequence.size(); i += 60) {
        QByteArray line;
        for (qsizetype j = i; j < std::min(i + 60, sequence.size()); j += 10)
            line += (j > i ? " " : "") + sequence.mid(j, 10);
        out += numbersAfter ? indent + line.leftJustified(66) + QByteArray::number(i + 60) + '\n'
                            : QByteArray::number(i + 1).rightJustified(9) + ' ' + line + '\n';
    }
    return out;
}

// The family as the databases give it: flat files and reads.
QByteArray genBank(const Rows& rows) {
    QByteArray out;
    for (const auto& [name, sequence] : rows)
        out += "LOCUS       " + name + "  " + QByteArray::number(sequence.size()) +
               " aa\nDEFINITION  " + name + " protein.\nACCESSION   " + name +
               "\nFEATURES             Location/Qualifiers\n     source          1.." +
               QByteArray::number(sequence.size()) + "\nORIGIN\n" +
               residueLines(sequence.toLower(), "", false) + "//\n";
    return out;
}
QByteArray embl(const Rows& rows) {
    QByteArray out;
    for (const auto& [name, sequence] : rows)
        out += "ID   " + name + "; SV 1; linear; protein; STD; PRO; " +
               QByteArray::number(sequence.size()) + " AA.\nXX\nDE   " + name +
               " protein.\nXX\nSQ   Sequence\n" + residueLines(sequence, "     ", true) + "//\n";
    return out;
}
QByteArray fastq(const Rows& rows) {
    QByteArray out;
    for (const auto& [name, sequence] : rows)
        out += '@' + name + '\n' + sequence + "\n+\n" + QByteArray(sequence.size(), 'I') + '\n';
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_formats FASTA [ALIGNMENT] [ROUNDS]\n");
        return 2;
    }
    const Rows family = rowsOf(FileIO::open(argv[1], "r")->readAll());
    const QByteArray alignment = argc > 2 && QByteArray(argv[2]) != "-"
                                     ? fastaOf(rowsOf(FileIO::open(argv[2], "r")->readAll()))
                                     : padded(family);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    const TemporaryDirectoryPtr dir = TemporaryDirectory::make("bench_formats_");
    const QString folder = dir->path();

    // Inputs: the family in each format, written once.
    const std::vector<std::pair<QString, QByteArray>> inputs{
        {"fasta.fa", fastaOf(family)},
        {"aligned.fas", alignment},
        {"genbank.gb", genBank(family)},
        {"embl.embl", embl(family)},
        {"fastq.fq", fastq(family)},
        {"clustal.aln", formatAlignment(Format::Clustal, alignment, "FFT-NS-1")},
        {"stockholm.sto", formatAlignment(Format::Stockholm, alignment)},
        {"phylip.phy", formatAlignment(Format::Phylip, alignment)},
        {"nexus.nex", formatAlignment(Format::Nexus, alignment)}};
    for (const auto& [name, bytes] : inputs) saveFile(folder + '/' + name, bytes);
    const std::vector<Format> outputs{Format::Fasta,         Format::Clustal, Format::Phylip,
                                      Format::PhylipRelaxed, Format::Nexus,   Format::Stockholm};

    std::map<QString, QByteArray> written;
    for (const Format format : outputs)
        written[formatName(format)] = formatAlignment(format, alignment, "FFT-NS-1");

    std::map<QString, std::vector<double>> reads, writes, readBytes, writeBytes;
    // The file written last is removed before the next is timed: dropping its
    // pages is its own cost, not that of the format after it.
    const QString infile = folder + "/infile", out = folder + "/out";
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [name, bytes] : inputs) {
            QFile::remove(infile);
            reads[name].push_back(
                bench::timed([&, name = name] { convertInput(folder + '/' + name, infile); }));
            readBytes[name].push_back(
                bench::timed([&, name = name] { readNormalisedText(folder + '/' + name); }));
        }
        for (const Format format : outputs) {
            QFile::remove(out);
            writes[formatName(format)].push_back(
                bench::timed([&] { writeAlignment(format, alignment, out, "FFT-NS-1"); }));
            QFile::remove(out);
            writeBytes[formatName(format)].push_back(
                bench::timed([&] { saveFile(out, written[formatName(format)]); }));
        }
    }
    // The first row's cells: its lines without their line feeds.
    const qsizetype body = alignment.indexOf('\n') + 1;
    const QByteArray firstRow = alignment.mid(body, alignment.indexOf("\n>") - body);
    std::printf("%zu sequences; alignment %lld columns; %d rounds, medians\n", family.size(),
                (long long)(firstRow.size() - firstRow.count('\n')), rounds);
    std::printf(
        "\nread (convertInput)      size MB   seconds   x FASTA   bytes alone x   against\n");
    for (const auto& [name, bytes] : inputs) {
        const bool aligned = name.endsWith(".aln") || name.endsWith(".sto") ||
                             name.endsWith(".phy") || name.endsWith(".nex");
        const QString reference = aligned ? "aligned.fas" : "fasta.fa";
        const double against = bench::median(reads[reference]);
        std::printf("%-22s %9.1f %9.3f %9.2f %15.2f   %s\n", qPrintable(name), bytes.size() / 1e6,
                    bench::median(reads[name]), bench::median(reads[name]) / against,
                    bench::median(readBytes[name]) / against, qPrintable(reference));
    }
    const double fastaWrite = bench::median(writes["FASTA"]);
    std::printf("\nwrite (writeAlignment)   size MB   seconds   x FASTA   bytes alone x\n");
    for (const Format format : outputs) {
        const QString name = formatName(format);
        std::printf("%-22s %9.1f %9.3f %9.2f %15.2f\n", qPrintable(name),
                    written[name].size() / 1e6, bench::median(writes[name]),
                    bench::median(writes[name]) / fastaWrite,
                    bench::median(writeBytes[name]) / fastaWrite);
    }
    return 0;
}
