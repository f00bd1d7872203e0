// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// tandelo-align's command line: what was asked for, or the exit status to end
// with at once (--help and --version answered, a usage error said).
//
//   const auto parsed = parse(argc, argv);
//   if (const int* code = std::get_if<int>(&parsed)) return *code;
//   const Request& options = std::get<Request>(parsed);

#include "stelvane/tandelo/core/formats/formats.h"

#include <QString>
#include <optional>
#include <variant>

namespace stelvane::tandelo {

constexpr int kUsage = 2;

struct Request {
    QString input, output, strategy;
    std::optional<int> threads;  // none: the analysis's default
    QString addFile;             // --add or --addfragments
    bool fragments = false, keepLength = false, adjustDirection = false;
    Format format = Format::Fasta;
    bool verbose = false;
    bool quiet = false;
    bool convert = false;             // no alignment: INPUT written in `format`
    std::optional<double> trimGappy;  // the gap share above which a column goes
    bool safeNames = false;           // names tree programs read, the map beside -o's file
    bool estimateMemory = false;      // no alignment: the memory a run needs, in MB
};

std::variant<Request, int> parse(int argc, char** argv);

// Says "tandelo-align: MESSAGE" on a line of its own on standard error; returns `code`.
int fail(const QString& message, int code = 1);

}  // namespace stelvane::tandelo
