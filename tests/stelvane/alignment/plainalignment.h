// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The edits of an alignment done the plainest way, on a list of strings, to
// check the document's snapshots against: each says false where the edit is
// refused.
//
//   PlainAlignment plain = PlainAlignment::of(*model);
//   bool done = plain.apply(AlignmentEdit::deleteColumns({2}));

#include "stelvane/alignment/alignmentedit.h"
#include "stelvane/alignment/alignmentmodel.h"

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

// Holds an alignment as two parallel lists, names and rows, and does each kind of edit on them
// directly, so that the outcome can be compared with the real one. A model is copied in, the
// edit's kind picks the branch or helper, and the lists are changed in place. The same index in
// both lists means the same row, and rows are taken to be equally long. A refused edit is refused
// before anything changes. Lists of rows or columns to delete must be ascending, since they are
// worked through from the back.
struct PlainAlignment {
    std::vector<std::string> names, rows;

    // Copies names and cells into strings of its own, so later changes here don't touch the model.
    static PlainAlignment of(const stelvane::AlignmentModel& model) {
        PlainAlignment plain;
        for (int r = 0; r < model.rowCount(); ++r) {
            plain.names.push_back(model.nameBytes(r).toByteArray().toStdString());
            plain.rows.push_back(model.row(r).toByteArray().toStdString());
        }
        return plain;
    }
    bool operator==(const PlainAlignment&) const = default;
    // GoogleTest finds this by argument lookup and prints a mismatch with one row on each line,
    // which keeps the columns under each other when names are equally long.
    friend void PrintTo(const PlainAlignment& plain, std::ostream* os) {
        for (size_t r = 0; r < plain.rows.size(); ++r)
            *os << "\n  " << plain.names[r] << "  " << plain.rows[r];
    }

    static bool gap(char c) { return c == '-' || c == '.'; }
    // The first row speaks for all of them, so an edit must leave the rows equally long; no rows
    // give 0.
    int width() const { return rows.empty() ? 0 : int(rows[0].size()); }

    bool apply(const stelvane::AlignmentEdit& e) {
        using K = stelvane::AlignmentEdit::Kind;
        switch (e.kind) {
            case K::InsertGaps:
                return insertGaps(e.rows, e.column, e.count);
            case K::DeleteGaps:
                // Within the block the residues close up to the left and the gaps follow, each
                // keeping its own sign: "A-C.G" becomes "ACG-.". The block keeps its width, so
                // cells to its right don't move.
                for (int r = e.block.top; r <= e.block.bottom; ++r) {
                    std::string part = rows[r].substr(e.block.left, e.block.columns()), out;
                    for (char c : part)
                        if (!gap(c)) out += c;
                    for (char c : part)
                        if (gap(c)) out += c;
                    rows[r].replace(e.block.left, e.block.columns(), out);
                }
                return true;
            case K::SlideBlock:
                return slide(e.block, e.offset);
            case K::DeleteRows:
                // From the last row to the first, so that an erased row doesn't shift the ones
                // still to go: for {1, 3}, row 3 goes first and row 1 is still row 1.
                for (auto r = e.rows.rbegin(); r != e.rows.rend(); ++r) {
                    names.erase(names.begin() + *r);
                    rows.erase(rows.begin() + *r);
                }
                return true;
            case K::RenameRow: {
                const std::string name = e.text.toStdString();
                // The test for an empty name comes first because front() and back() need at least
                // one character. Blanks inside a name are accepted, and so is a name another row
                // already has.
                if (name.empty() || name.find_first_of("\r\n") != std::string::npos ||
                    name.front() == ' ' || name.back() == ' ' || name.front() == '\t' ||
                    name.back() == '\t')
                    return false;
                names[e.rows[0]] = name;
                return true;
            }
            case K::MoveRows:
                // Only the sign of the offset counts: rows move by one place however large it is.
                return reorder(movedByOne(e.rows, e.offset));
            case K::MoveRowsTo: {
                std::vector<int> rest;
                // The index counts places among the rows that stay, not among all rows. With rows
                // 0 to 4, {1, 3} chosen and index 1, the rest is 0, 2, 4 and the order becomes 0,
                // 1, 3, 2, 4. An index out of range is clamped to either end.
                for (int r = 0; r < int(rows.size()); ++r)
                    if (std::find(e.rows.begin(), e.rows.end(), r) == e.rows.end())
                        rest.push_back(r);
                rest.insert(rest.begin() + std::clamp(e.index, 0, int(rest.size())), e.rows.begin(),
                            e.rows.end());
                return reorder(rest);
            }
            case K::SortRows:
                return sortRows(e.key, e.reference);
            case K::DeleteColumns:
                return deleteColumns(e.columns);
            case K::DeleteGapOnlyColumns:
                // Half a gap below the row count lets only full columns through: with 4 rows the
                // limit is 3.5, which 4 gaps exceed and 3 don't.
                return deleteColumns(gappy(double(rows.size()) - 0.5));
            case K::DeleteGappyColumns:
                // The share becomes a number of gaps: 0.5 of 4 rows gives 2, so a column with 3
                // gaps goes and one with 2 stays.
                return deleteColumns(gappy(e.threshold * double(rows.size())));
            case K::RemoveAllGaps:
                // The row keeps its width, filled up at the right with '-' whatever the gap signs
                // were: "A.C-" becomes "AC--".
                for (int r : e.rows) {
                    std::string out;
                    for (char c : rows[r])
                        if (!gap(c)) out += c;
                    rows[r] = out + std::string(width() - out.size(), '-');
                }
                return true;
            case K::ReverseComplement:
                return reverseComplement(e.rows);
            case K::AppendRows:
                return append(e.text.toStdString());
            default:
                return false;
        }
    }

    // Puts n gaps before column `at` in the given rows. If each of them ends in n gaps, these are
    // used up and the width stays: "ACGT--" with 2 gaps at 1 becomes "A--CGT". If one of them has
    // a residue there, or n exceeds the width, the whole alignment grows by n and the other rows
    // get their gaps at the end. A row listed twice is still changed once.
    bool insertGaps(const std::vector<int>& given, int at, int n) {
        const int w = width();
        bool widen = n > w;
        for (int r : given)
            widen = widen ||
                    rows[r].substr(w - std::min(n, w)).find_first_not_of("-.") != std::string::npos;
        for (int r = 0; r < int(rows.size()); ++r) {
            const bool chosen = std::find(given.begin(), given.end(), r) != given.end();
            if (chosen) rows[r].insert(at, std::string(n, '-'));
            if (chosen && !widen) rows[r].resize(w);
            if (!chosen && widen) rows[r] += std::string(n, '-');
        }
        return true;
    }

    bool slide(const stelvane::CellRange& b, int k) {
        // The span from the block's old place to its new one: columns 2 to 3 moved by 2 give 2 to
        // 5, and moved by -1 give 1 to 3.
        const int left = std::min(b.left, b.left + k), right = std::max(b.right, b.right + k);
        if (left < 0 || right >= width()) return false;
        // Every row is checked before the first is changed, so one residue in the way refuses the
        // whole slide.
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = left; c <= right; ++c)
                if ((c < b.left || c > b.right) && !gap(rows[r][c])) return false;
        for (int r = b.top; r <= b.bottom; ++r) {
            // The block and the gaps it passes over change places, and those gaps keep their
            // signs: "KL.-" moved by 2 becomes ".-KL".
            const std::string block = rows[r].substr(b.left, b.columns());
            const std::string over =
                k > 0 ? rows[r].substr(b.right + 1, k) : rows[r].substr(left, -k);
            rows[r].replace(left, right - left + 1, k > 0 ? over + block : block + over);
        }
        return true;
    }

    // Gives the new order as old row numbers and changes nothing itself. Neighbouring chosen rows
    // move as one run, and a run already at the edge stays. For five rows with {1, 2} moved down,
    // row 3 comes up over both: 0, 3, 1, 2, 4.
    std::vector<int> movedByOne(const std::vector<int>& chosen, int offset) const {
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::vector<bool> is(rows.size());
        for (int r : chosen) is[r] = true;
        const int n = int(rows.size());
        // The plain way: runs, each swapped with its neighbour if there is one.
        std::vector<std::pair<int, int>> runs;
        for (int r = 0; r < n; ++r)
            if (is[r] && (r == 0 || !is[r - 1])) {
                int e = r;
                while (e + 1 < n && is[e + 1]) ++e;
                runs.emplace_back(r, e);
            }
        // Runs have at least one unchosen row between them, so each swaps with a neighbour of its
        // own and can't upset the place of the next run.
        for (auto [a, e] : runs) {
            if (offset > 0 && e + 1 < n) {
                const int other = order[e + 1];
                for (int r = e + 1; r > a; --r) order[r] = order[r - 1];
                order[a] = other;
            } else if (offset < 0 && a > 0) {
                const int other = order[a - 1];
                for (int r = a - 1; r < e; ++r) order[r] = order[r + 1];
                order[e] = other;
            }
        }
        return order;
    }

    // The order must name each row once, because a row left out would be lost.
    bool reorder(const std::vector<int>& order) {
        PlainAlignment out;
        for (int r : order) {
            out.names.push_back(names[r]);
            out.rows.push_back(rows[r]);
        }
        *this = out;
        return true;
    }

    // The sort is stable, so equal rows keep their order. Names compare without case first, and by
    // their bytes only when that ties; lengths go up and identity goes down.
    bool sortRows(stelvane::AlignmentEdit::SortKey key, int reference) {
        using S = stelvane::AlignmentEdit::SortKey;
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        const auto lower = [](std::string s) {
            // Through an unsigned char, since tolower is undefined for a negative value other than
            // EOF, which a byte above 127 can be.
            for (char& c : s) c = char(std::tolower(uchar(c)));
            return s;
        };
        const auto residues = [&](int r) {
            return std::count_if(rows[r].begin(), rows[r].end(), [](char c) { return !gap(c); });
        };
        // Share of the reference's residues that the row repeats, without case; a gap in the row
        // counts as a difference. Reference "AC-G" and row "aCTT" compare in three columns and
        // agree in two, 2/3. The reference itself gets 2.0, above any share, so it comes first
        // even among identical rows.
        const auto identity = [&](int r) {
            if (r == reference) return 2.0;
            int n = 0, same = 0;
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!gap(rows[reference][c])) {
                    ++n;
                    same +=
                        std::tolower(uchar(rows[r][c])) == std::tolower(uchar(rows[reference][c]));
                }
            return n ? double(same) / n : 0.0;
        };
        // Must come before the sort, whose comparison reads the reference row.
        if (key == S::Identity && (reference < 0 || reference >= int(rows.size()))) return false;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (key == S::Name)
                return lower(names[a]) != lower(names[b]) ? lower(names[a]) < lower(names[b])
                                                          : names[a] < names[b];
            if (key == S::UngappedLength) return residues(a) < residues(b);
            return identity(a) > identity(b);
        });
        return reorder(order);
    }

    // Columns with strictly more gaps than `most`, in the ascending order that deleteColumns
    // needs.
    std::vector<int> gappy(double most) const {
        std::vector<int> found;
        for (int c = 0; c < (rows.empty() ? 0 : width()); ++c) {
            int gaps = 0;
            for (const auto& row : rows) gaps += gap(row[c]);
            if (gaps > most) found.push_back(c);
        }
        return found;
    }

    bool deleteColumns(const std::vector<int>& columns) {
        for (auto& row : rows)
            for (auto c = columns.rbegin(); c != columns.rend(); ++c) row.erase(*c, 1);
        return true;
    }

    // Works in two passes, so a row that can't be complemented refuses the edit for all. Refused
    // are a row with both T and U and a letter outside `from`; signs that aren't letters pass. A
    // letter's complement stands at the same position in `to`.
    bool reverseComplement(const std::vector<int>& chosen) {
        const std::string from = "ACGTURYKMSWBDHVN", to = "TGCAAYRMKSWVHDBN";
        for (int r : chosen) {
            std::string upper = rows[r];
            for (char& c : upper) c = char(std::toupper(uchar(c)));
            const bool t = upper.find('T') != std::string::npos,
                       u = upper.find('U') != std::string::npos;
            if (t && u) return false;
            for (char c : upper)
                if (std::isalpha(uchar(c)) && from.find(c) == std::string::npos) return false;
        }
        for (int r : chosen) {
            // Decided for each row from its own letters, before they are replaced: "AUC" becomes
            // "GAU", while "AAC", with no U to tell, becomes "GTT".
            const bool rna = std::any_of(rows[r].begin(), rows[r].end(),
                                         [](char c) { return c == 'u' || c == 'U'; });
            std::string out(rows[r].rbegin(), rows[r].rend());
            for (char& c : out) {
                const size_t at = from.find(char(std::toupper(uchar(c))));
                // Gaps have no complement and stay as they are, though reversing has already moved
                // them.
                if (at == std::string::npos) continue;
                char x = to[at];
                if (rna && x == 'T') x = 'U';
                c = std::islower(uchar(c)) ? char(std::tolower(uchar(x))) : x;
            }
            rows[r] = out;
        }
        return true;
    }

    // Records one line of name, lines of cells; no blanks inside them.
    bool append(const std::string& fasta) {
        std::vector<std::string> newNames, newRows;
        size_t at = 0;
        while (at < fasta.size()) {
            size_t end = fasta.find('\n', at);
            if (end == std::string::npos) end = fasta.size();
            std::string line = fasta.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '>') {
                newNames.push_back(line.substr(1));
                newRows.emplace_back();
            } else if (newRows.empty()) {
                // Blank lines before the first header are passed over; other text there refuses
                // the whole edit.
                if (!line.empty()) return false;
            } else {
                newRows.back() += line;
            }
        }
        if (newRows.empty()) return false;
        // Old and new rows are all filled up to the longest: at width 5, adding rows of 7 and 2
        // cells gives the old rows 2 gaps and the short new one 5.
        size_t w = size_t(width());
        for (const auto& row : newRows) w = std::max(w, row.size());
        for (auto& row : rows) row.resize(w, '-');
        for (size_t i = 0; i < newRows.size(); ++i) {
            names.push_back(newNames[i]);
            rows.push_back(newRows[i] + std::string(w - newRows[i].size(), '-'));
        }
        return true;
    }
};

}  // namespace testing_support
