// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/alignment/fastasearch.h"

#include <QString>

namespace stelvane {

namespace {

char16_t fold(QChar ch) {
    const char16_t c = ch.unicode();
    if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    return QChar::toCaseFolded(c);
}

bool isGap(QChar ch) {
    return ch == u'-' || ch == u'.';
}

QString folded(QStringView text, bool dropGaps) {
    QString out;
    for (QChar ch : text)
        if (!dropGaps || !isGap(ch)) out.append(QChar(fold(ch)));
    return out;
}

class Search {
public:
    Search(QStringView text, QStringView motif, FastaGaps gaps,
           const std::function<bool()>& stopped)
        : text_(text),
          literal_(folded(motif, false)),
          residues_(folded(motif, gaps == FastaGaps::Skipped)),
          skipGaps_(gaps == FastaGaps::Skipped),
          stopped_(stopped) {
        // A motif of gaps alone is looked for as written.
        if (residues_.isEmpty()) {
            residues_ = literal_;
            skipGaps_ = false;
        }
    }

    // The first match starting in [from, to).
    TextMatch scan(qsizetype from, qsizetype to) const {
        if (literal_.isEmpty()) return {};
        const qsizetype lineStart = from == 0 ? 0 : text_.lastIndexOf(u'\n', from - 1) + 1;
        bool header = lineStart < text_.size() && text_[lineStart] == u'>';
        for (qsizetype p = from; p < to; ++p) {
            if (p > from && text_[p - 1] == u'\n') header = text_[p] == u'>';
            if ((p & 0xffff) == 0 && stopped_ && stopped_()) return {};
            const qsizetype end = header ? inHeader(p) : inRecord(p);
            if (end >= 0) return {p, end};
        }
        return {};
    }

private:
    // Just after the literal motif when it starts at `p` within its line, else -1.
    qsizetype inHeader(qsizetype p) const {
        if (p + literal_.size() > text_.size()) return -1;
        for (qsizetype i = 0; i < literal_.size(); ++i)
            if (text_[p + i] == u'\n' || fold(text_[p + i]) != literal_[i]) return -1;
        return p + literal_.size();
    }

    // A line end whose next line goes on with the record, or a skipped gap.
    bool skippable(qsizetype q) const {
        if (text_[q] == u'\n') return q + 1 < text_.size() && text_[q + 1] != u'>';
        return skipGaps_ && isGap(text_[q]);
    }

    // Just after the motif's last residue when its first is at `p`, else -1.
    qsizetype inRecord(qsizetype p) const {
        if (fold(text_[p]) != residues_[0]) return -1;
        qsizetype q = p + 1;
        for (qsizetype i = 1; i < residues_.size(); ++i, ++q) {
            while (q < text_.size() && skippable(q)) ++q;
            if (q >= text_.size() || fold(text_[q]) != residues_[i]) return -1;
        }
        return q;
    }

    QStringView text_;
    QString literal_;
    QString residues_;
    bool skipGaps_;
    const std::function<bool()>& stopped_;
};

}  // namespace

TextMatch findInFasta(QStringView text, QStringView motif, qsizetype from, FastaGaps gaps,
                      const std::function<bool()>& stopped) {
    from = std::clamp<qsizetype>(from, 0, text.size());
    const Search search(text, motif, gaps, stopped);
    if (const TextMatch match = search.scan(from, text.size())) return match;
    return search.scan(0, from);
}

}  // namespace stelvane
