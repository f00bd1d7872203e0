// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The bytes readNormalisedText gives (textfile.h), mapped from the file where
// they are its own bytes: a regular file with line feeds only that ends in one
// needs no copy, and mapping it spares the fresh memory a copy costs page by
// page. Any other file, a pipe or standard input is read as before. The bytes
// live as long as the object.
//
//   const NormalisedText text(QStringLiteral("families.nex"));   // or "-"
//   parse(text.bytes());

#include <QByteArray>
#include <QString>

namespace stelvane::tandelo {

class [[nodiscard]] NormalisedText {
public:
    // ValueError (refuseBinary) for a NUL byte, FileError when the file fails.
    // Never mapped from a file that `overwritten` names too: a file truncated
    // under its mapping takes the bytes away (SIGBUS).
    explicit NormalisedText(const QString& source, const QString& overwritten = {});
    ~NormalisedText();
    NormalisedText(const NormalisedText&) = delete;
    NormalisedText& operator=(const NormalisedText&) = delete;

    const QByteArray& bytes() const { return bytes_; }

private:
    void* mapped_ = nullptr;
    size_t length_ = 0;
    QByteArray bytes_;
};

}  // namespace stelvane::tandelo
