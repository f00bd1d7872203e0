// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/core/alignmentjob.h"

#include "stelvane/common/io/streamholder.h"
#include "stelvane/common/process/childrole.h"
#include "stelvane/tandelo/core/multiplesequencealignment.h"

#include <QVariantList>

namespace stelvane::tandelo {

namespace {

// Written by job and read by fromJob; the two must agree on it, or the setting is lost without an
// error.
const QString kProgressKey = QStringLiteral("progressWithReport");

}  // namespace

// The progress choice travels as a plain bool among the named arguments, apart from the analysis
// state, so fromJob can rebuild the request from the two.
ProcessJob AlignmentRequest::job(const QString& id) const {
    return {id, {}, {{kProgressKey, progress == Progress::WithReport}}, analysis};
}

// A missing key reads as false and gives OnError.
AlignmentRequest AlignmentRequest::fromJob(const QVariantMap& state, const QVariantMap& kwargs) {
    return {state, kwargs.value(kProgressKey).toBool() ? Progress::WithReport : Progress::OnError};
}

QVariant AlignmentResult::toVariant() const {
    return QVariantList{results, strategy};
}

AlignmentResult AlignmentResult::fromVariant(const QVariant& value) {
    // The order is that of toVariant, results before strategy. A list that is too short yields
    // empty strings.
    const QVariantList pair = value.toList();
    return {pair.value(0).toString(), pair.value(1).toString()};
}

AlignmentResult runAlignment(const AlignmentRequest& request) {
    const auto analysis = MultipleSequenceAlignment::fromVariant(request.analysis);
    // The log must be set before run starts; otherwise it stays as fromVariant left it.
    if (request.progress == AlignmentRequest::Progress::WithReport)
        analysis->log = standardStreams().stream(QStringLiteral("stdout"));
    analysis->run();
    return {analysis->results, analysis->strategy};
}

void registerAlignmentJob() {
    const QString id = QString::fromLatin1(kAlignmentJob);
    registerProcessJob(
        id, [](const QVariantMap& state, const QVariantList&, const QVariantMap& kwargs) {
            return runAlignment(AlignmentRequest::fromJob(state, kwargs)).toVariant();
        });
    // The same id serves a second way of running: the payload is the analysis state alone, the
    // result is dropped, and 0 is returned only if runAlignment did not throw.
    registerChildJob(id, [](const QVariantMap& payload) {
        runAlignment({payload});
        return 0;
    });
}

}  // namespace stelvane::tandelo
