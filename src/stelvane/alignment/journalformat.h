// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The bytes of an edit journal, shared by its writer and its reader: a first
// line that says what the file is, then records, each its length and checksum
// (32 bits each, little-endian) and its payload. The first record is the
// header (the source and the display name); each later one a step. A record
// whose length or checksum does not hold is where a write was torn.
//
//   QByteArray bytes = JournalFormat::frame(payload);
//   JournalFormat::Reader reader(file);  while (auto payload = reader.next()) use(*payload);

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace stelvane::JournalFormat {

inline constexpr char kMagic[] = "Tandelo edit journal 1\n";
inline constexpr char kSuffix[] = ".journal";
inline constexpr char kKeptSuffix[] = ".kept";

inline quint32 checksum(QByteArrayView bytes) {
    // FNV-1a: enough to tell a torn or half-written record.
    quint32 hash = 2166136261U;
    for (char c : bytes) hash = (hash ^ uchar(c)) * 16777619U;
    return hash;
}

inline void putWord(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xff));
}

inline quint32 word(const char* at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value |= quint32(uchar(at[i])) << (8 * i);
    return value;
}

inline QByteArray frame(QByteArrayView payload) {
    QByteArray out;
    out.reserve(payload.size() + 8);
    putWord(out, quint32(payload.size()));
    putWord(out, checksum(payload));
    out.append(payload);
    return out;
}

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}
    bool hasMagic() {
        if (!bytes_.startsWith(QByteArrayView(kMagic))) return false;
        at_ = qsizetype(sizeof kMagic) - 1;
        return true;
    }
    std::optional<QByteArrayView> next() {
        if (bytes_.size() - at_ < 8) return std::nullopt;
        const quint32 size = word(bytes_.data() + at_), sum = word(bytes_.data() + at_ + 4);
        if (qint64(size) > bytes_.size() - at_ - 8) return std::nullopt;
        const QByteArrayView payload = bytes_.sliced(at_ + 8, size);
        if (checksum(payload) != sum) return std::nullopt;
        at_ += 8 + size;
        return payload;
    }
    // Bytes after the last whole record: a torn write.
    bool torn() const { return at_ < bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

}  // namespace stelvane::JournalFormat
