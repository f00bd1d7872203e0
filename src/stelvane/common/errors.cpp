// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/errors.h"

#include <functional>
#include <map>
#include <new>

namespace stelvane {

namespace {
QString msg(const QVariantMap& d) {
    return d.value(QStringLiteral("message")).toString();
}

using KindMaker = std::function<std::unique_ptr<Error>(const QString& message)>;

// Made on first use, so it exists whenever a registration comes. Nothing locks it: kinds must be
// registered before other threads look them up.
std::map<QString, KindMaker>& registeredKinds() {
    static std::map<QString, KindMaker> kinds;
    return kinds;
}
}  // namespace

// utf8_ is made from the member, as the parameter has been moved from by then; this relies on
// message_ being declared first. Keeping the bytes lets what() return a pointer that lives as long
// as the error.
Error::Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

// kind() is virtual, so a derived class writes its own name here and overrides this only to add
// fields.
QVariantMap Error::toVariant() const {
    return {{QStringLiteral("kind"), kind()}, {QStringLiteral("message"), message_}};
}

KeyError::KeyError(const QString& key) : Error(quoted(key)), key_(key) {}
// Takes the message as it stands; fromVariant() uses this one so that the key isn't quoted anew.
KeyError::KeyError(const QString& key, const QString& message) : Error(message), key_(key) {}

QVariantMap KeyError::toVariant() const {
    auto data = Error::toVariant();
    data.insert(QStringLiteral("key"), key_);
    return data;
}

CancelledError::CancelledError(int code)
    : Error(QStringLiteral("Thread cancelled with code: %1").arg(code)), code_(code) {}

QVariantMap CancelledError::toVariant() const {
    auto data = Error::toVariant();
    data.insert(QStringLiteral("code"), code_);
    return data;
}

TerminatedError::TerminatedError() : Error(QStringLiteral("Thread was forcibly terminated")) {}

// Rebuilds an error from its map. CancelledError and TerminatedError make their text again, the
// first from its code, while the others take the message from the map.
std::unique_ptr<Error> Error::fromVariant(const QVariantMap& data) {
    using Make = std::function<std::unique_ptr<Error>(const QVariantMap&)>;
    static const std::map<QString, Make> makers = {
        {"Error", [](auto& d) { return std::make_unique<Error>(msg(d)); }},
        {"TypeError", [](auto& d) { return std::make_unique<TypeError>(msg(d)); }},
        {"ValueError", [](auto& d) { return std::make_unique<ValueError>(msg(d)); }},
        {"AttributeError", [](auto& d) { return std::make_unique<AttributeError>(msg(d)); }},
        {"UnsupportedOperation",
         [](auto& d) { return std::make_unique<UnsupportedOperation>(msg(d)); }},
        {"EOFError", [](auto& d) { return std::make_unique<EOFError>(msg(d)); }},
        {"RuntimeError", [](auto& d) { return std::make_unique<RuntimeError>(msg(d)); }},
        {"FileError", [](auto& d) { return std::make_unique<FileError>(msg(d)); }},
        {"InterruptedError", [](auto& d) { return std::make_unique<InterruptedError>(msg(d)); }},
        {"MemoryError", [](auto& d) { return std::make_unique<MemoryError>(msg(d)); }},
        {"KeyError",
         [](auto& d) { return std::make_unique<KeyError>(d.value("key").toString(), msg(d)); }},
        {"CancelledError",
         [](auto& d) { return std::make_unique<CancelledError>(d.value("code").toInt()); }},
        {"TerminatedError", [](auto&) { return std::make_unique<TerminatedError>(); }},
    };
    const QString kind = data.value(QStringLiteral("kind")).toString();
    // The built-in kinds are looked up first, so registering one of their names has no effect
    // here. Registered kinds get the message alone; any further fields in the map are not passed
    // on.
    if (const auto it = makers.find(kind); it != makers.end()) return it->second(data);
    if (const auto it = registeredKinds().find(kind); it != registeredKinds().end())
        return it->second(msg(data));
    return std::make_unique<Error>(msg(data));
}

void registerErrorKind(const QString& kind, KindMaker make) {
    registeredKinds()[kind] = std::move(make);
}

// Rethrows to make the exception the current one, which is the only way to look into an
// exception_ptr. The pointer must not be null.
std::unique_ptr<Error> Error::from(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (...) {
        return fromCurrentException();
    }
}

std::unique_ptr<Error> Error::of(const std::exception& exception) {
    // Ours is tested first, and clone() keeps its real class and fields where copying through the
    // base would cut them off.
    if (const auto* error = dynamic_cast<const Error*>(&exception)) return error->clone();
    if (dynamic_cast<const std::bad_alloc*>(&exception))
        return std::make_unique<MemoryError>(notEnoughMemory());
    return std::make_unique<RuntimeError>(QString::fromLocal8Bit(exception.what()));
}

// Call it only while an exception is being handled: a bare `throw` with none ends the program.
// Something thrown that isn't a std::exception has no text to read and becomes "unknown error".
std::unique_ptr<Error> Error::fromCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        return of(e);
    } catch (...) {
        return std::make_unique<RuntimeError>(QStringLiteral("unknown error"));
    }
}

QString notEnoughMemory(const QString& doing) {
    return QStringLiteral(
               "Not enough memory to %1. Close other programs, or raise this program's limit "
               "(ulimit -v), or give it less to do, and try again.")
        .arg(doing.isEmpty() ? QStringLiteral("finish the task") : doing);
}

QString quoted(const QString& text) {
    // Double quotes spare the escape when only single quotes occur.
    const QChar quote = text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"'))
                            ? QLatin1Char('"')
                            : QLatin1Char('\'');
    QString escaped = text;
    // Backslashes are doubled first; done after the quotes, it would double the ones just added.
    // Given both sorts of quote, a'b"c becomes 'a\'b"c', while it's alone becomes "it's" without
    // an escape.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(quote, QStringLiteral("\\") + quote);
    return quote + escaped + quote;
}

}  // namespace stelvane
