// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one error hierarchy of the toolkit and the program. Every kind carries a
// message; kinds travel between processes (see toVariant/fromVariant), so a
// child's error arrives in the parent with its kind and text intact.
//
//   try { group.add(child); } catch (const stelvane::ValueError& e) { show(e.message()); }

#include <QString>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <memory>

namespace stelvane {

class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    virtual QString kind() const { return QStringLiteral("Error"); }
    virtual std::unique_ptr<Error> clone() const { return std::make_unique<Error>(*this); }
    [[noreturn]] virtual void raise() const { throw *this; }

    // A serialised form {kind, message, ...} and its inverse; an unknown kind
    // comes back as a plain Error with the same message.
    virtual QVariantMap toVariant() const;
    static std::unique_ptr<Error> fromVariant(const QVariantMap& data);
    // An exception as an Error: ours unchanged, std::bad_alloc as MemoryError
    // (notEnoughMemory), any other as RuntimeError.
    static std::unique_ptr<Error> of(const std::exception& exception);
    // The same for the current exception.
    static std::unique_ptr<Error> fromCurrentException();
    // The same for an exception carried from another thread.
    static std::unique_ptr<Error> from(std::exception_ptr exception);

private:
    QString message_;
    QByteArray utf8_;
};

#define STELVANE_ERROR_KIND(Name, Base)                                                         \
    class Name : public Base {                                                                  \
    public:                                                                                     \
        using Base::Base;                                                                       \
        QString kind() const override { return QStringLiteral(#Name); }                         \
        std::unique_ptr<Error> clone() const override { return std::make_unique<Name>(*this); } \
        [[noreturn]] void raise() const override { throw *this; }                               \
    };

STELVANE_ERROR_KIND(TypeError, Error)
STELVANE_ERROR_KIND(ValueError, Error)
STELVANE_ERROR_KIND(AttributeError, Error)
STELVANE_ERROR_KIND(UnsupportedOperation, Error)
STELVANE_ERROR_KIND(EOFError, Error)
STELVANE_ERROR_KIND(RuntimeError, Error)
STELVANE_ERROR_KIND(FileError, Error)
// Blocking input or output given up because a signal asked the program to end.
STELVANE_ERROR_KIND(InterruptedError, Error)
// Memory refused (std::bad_alloc), said as what could not be done for want of it.
STELVANE_ERROR_KIND(MemoryError, Error)

// "Not enough memory to <doing>." and what the user can do about it; where
// nobody said what was being done, "to finish the task".
QString notEnoughMemory(const QString& doing = {});

// Missing key; the message is the key's display form, as the key itself is what callers want.
class KeyError : public Error {
public:
    explicit KeyError(const QString& key);
    KeyError(const QString& key, const QString& message);
    const QString& key() const noexcept { return key_; }
    QString kind() const override { return QStringLiteral("KeyError"); }
    std::unique_ptr<Error> clone() const override { return std::make_unique<KeyError>(*this); }
    [[noreturn]] void raise() const override { throw *this; }
    QVariantMap toVariant() const override;

private:
    QString key_;
};

class CancelledError : public Error {
public:
    explicit CancelledError(int code = -1);
    int code() const noexcept { return code_; }
    QString kind() const override { return QStringLiteral("CancelledError"); }
    std::unique_ptr<Error> clone() const override {
        return std::make_unique<CancelledError>(*this);
    }
    [[noreturn]] void raise() const override { throw *this; }
    QVariantMap toVariant() const override;

private:
    int code_;
};

class TerminatedError : public Error {
public:
    TerminatedError();
    QString kind() const override { return QStringLiteral("TerminatedError"); }
    std::unique_ptr<Error> clone() const override {
        return std::make_unique<TerminatedError>(*this);
    }
    [[noreturn]] void raise() const override { throw *this; }
};

// Makes fromVariant rebuild a kind defined outside the toolkit (the toolkit's own
// kinds it knows). Each layer registers its kinds from the call the program's
// main makes before takeOver, so that a child's error reaches its parent as itself:
//
//   void registerCore() { stelvane::registerErrorKind<EngineError>(); ... }
void registerErrorKind(const QString& kind,
                       std::function<std::unique_ptr<Error>(const QString& message)> make);
template <class Kind>
void registerErrorKind() {
    registerErrorKind(Kind(QString()).kind(),
                      [](const QString& message) { return std::make_unique<Kind>(message); });
}

// Display form of a text, as messages show texts: between single quotes, or
// double quotes when it holds a single quote but no double quote.
QString quoted(const QString& text);

}  // namespace stelvane
