// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/process/processjob.h"

#include "stelvane/common/errors.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>

namespace stelvane {

namespace {

// Built on first call, so a ProcessJobRegistration in another file can register during static
// initialisation, whatever order the files are initialised in. No lock guards the table:
// registration must not overlap with a lookup on another thread.
QHash<QString, ProcessOperation>& processJobs() {
    static QHash<QString, ProcessOperation> jobs;
    return jobs;
}

// Streams the values left to right with no count or names between them, so read() must be given
// the same types in the same order.
template <class... Values>
QByteArray write(const Values&... values) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    (out << ... << values);
    return data;
}

// A value without stream operators is written as garbage with only a warning;
// reading it back is the one reliable test.
template <class... Values>
bool read(const QByteArray& data, Values&... values) {
    QDataStream in(data);
    (in >> ... >> values);
    // Ok rules out data that ends too early, atEnd() data with bytes left over. On false, the
    // values may already be partly filled.
    return in.status() == QDataStream::Ok && in.atEnd();
}

}  // namespace

void registerProcessJob(const QString& id, ProcessFunction function) {
    // Wrapped to ignore the state, so that both kinds share one table and one call in run().
    // Registering an id again replaces its earlier entry.
    processJobs().insert(id, [function = std::move(function)](
                                 const QVariantMap&, const QVariantList& args,
                                 const QVariantMap& kwargs) { return function(args, kwargs); });
}

void registerProcessJob(const QString& id, ProcessOperation operation) {
    processJobs().insert(id, std::move(operation));
}

void ProcessJob::checkRegistered(const QString& id) {
    if (!processJobs().contains(id))
        throw KeyError(id, QStringLiteral("No process job is registered as %1").arg(quoted(id)));
}

QVariant ProcessJob::run() const {
    // Without this check, value() would return an empty function for an unknown id, and calling it
    // would throw std::bad_function_call instead of KeyError.
    checkRegistered(id);
    return processJobs().value(id)(state, args, kwargs);
}

QByteArray ProcessJob::pack() const {
    // unpack() reads the fields in this same order; change both together.
    QByteArray data = write(id, args, kwargs, state);
    ProcessJob check;
    if (!read(data, check.id, check.args, check.kwargs, check.state))
        throw TypeError(QStringLiteral("The arguments of job %1 cannot be sent to another process")
                            .arg(quoted(id)));
    return data;
}

ProcessJob ProcessJob::unpack(const QByteArray& data) {
    ProcessJob job;
    if (!read(data, job.id, job.args, job.kwargs, job.state))
        throw RuntimeError(QStringLiteral("A process job arrived damaged"));
    return job;
}

QByteArray packVariant(const QVariant& value) {
    QByteArray data = write(value);
    QVariant check;
    if (!read(data, check))
        throw TypeError(QStringLiteral("A value of type %1 cannot be sent to another process")
                            .arg(quoted(QString::fromLatin1(value.typeName()))));
    return data;
}

QVariant unpackVariant(const QByteArray& data) {
    QVariant value;
    if (!read(data, value)) throw RuntimeError(QStringLiteral("A value arrived damaged"));
    return value;
}

}  // namespace stelvane
