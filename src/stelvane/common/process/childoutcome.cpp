// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/childoutcome.h"

#include "stelvane/common/process/processjob.h"

namespace stelvane {

namespace {

const QByteArray kResult = QByteArrayLiteral("RESULT");
const QByteArray kException = QByteArrayLiteral("EXCEPTION");

}  // namespace

ChildOutcome ChildOutcome::from(const QByteArray& word, const QByteArray& value, int exitCode) {
    ChildOutcome outcome;
    outcome.exitCode = exitCode;
    if (word != kResult && word != kException) return outcome;
    try {
        const QVariant unpacked = unpackVariant(value);
        if (word == kResult) {
            outcome.kind = Kind::Result;
            outcome.result = unpacked;
            return outcome;
        }
        outcome.failure = Error::fromVariant(unpacked.toMap());
    } catch (const Error& e) {
        outcome.failure = e.clone();
    }
    outcome.kind = Kind::Failure;
    return outcome;
}

ErrorPtr answer(PipeEnd& control, PipeEnd& data, const std::function<QVariant()>& job) {
    try {
        // Packed before the word, so a result that cannot travel becomes an
        // error instead of a word without its value.
        const QByteArray result = packVariant(job());
        control.send(kResult);
        data.send(result);
        return nullptr;
    } catch (...) {
        const ErrorPtr failure = Error::fromCurrentException();
        const QByteArray error = packVariant(failure->toVariant());
        control.send(kException);
        data.send(error);
        return failure;
    }
}

}  // namespace stelvane
