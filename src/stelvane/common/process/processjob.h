// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A job for a child runner: a function both processes know by a stable id,
// with its arguments and, for an operation of an object, the state that
// object declares. Unlike a child job (childrole.h), whose answer is an exit
// status, a process job returns a value. Each layer registers its jobs from
// the program's start; everything about a job, and its result, travels serialised.
//
//   registerProcessJob("demo.add", [](const QVariantList& args, const QVariantMap&) {
//       return QVariant(args[0].toInt() + args[1].toInt());
//   });
//   // An operation: the child rebuilds what it needs from the declared state.
//   registerProcessJob("demo.run", [](const QVariantMap& state, const QVariantList& args,
//                                     const QVariantMap& kwargs) { ... });
//   Process runner("demo.add", {2, 3});   // or Process(object, "demo.run"): object.processState()

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>
#include <concepts>
#include <functional>

namespace stelvane {

using ProcessFunction =
    std::function<QVariant(const QVariantList& args, const QVariantMap& kwargs)>;
using ProcessOperation = std::function<QVariant(const QVariantMap& state, const QVariantList& args,
                                                const QVariantMap& kwargs)>;

void registerProcessJob(const QString& id, ProcessFunction function);
void registerProcessJob(const QString& id, ProcessOperation operation);

// The same as a static object, for a program's own files (tests, probes): in a
// static library it registers only when the linker happens to keep its file.
struct ProcessJobRegistration {
    ProcessJobRegistration(const QString& id, ProcessFunction function) {
        registerProcessJob(id, std::move(function));
    }
    ProcessJobRegistration(const QString& id, ProcessOperation operation) {
        registerProcessJob(id, std::move(operation));
    }
};

// An object whose operations can run in a child declares the state its copy needs.
template <class Object>
concept ProcessStateful = requires(const Object& object) {
    { object.processState() } -> std::convertible_to<QVariantMap>;
};

struct ProcessJob {
    QString id;
    QVariantList args;
    QVariantMap kwargs;
    QVariantMap state;

    // KeyError when this program has no job by that id.
    static void checkRegistered(const QString& id);
    // Calls the registered function (KeyError as above).
    QVariant run() const;

    // TypeError when an argument or the state cannot travel.
    QByteArray pack() const;
    static ProcessJob unpack(const QByteArray& data);
};

// A value in its travelling form; TypeError when it holds something that cannot
// be written and read back (a pointer, a type without stream operators).
QByteArray packVariant(const QVariant& value);
// RuntimeError when the data is not a packed value.
QVariant unpackVariant(const QByteArray& data);

}  // namespace stelvane
