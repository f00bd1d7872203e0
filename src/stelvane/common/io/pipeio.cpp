// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/pipeio.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/streamholder.h"

#include <unistd.h>

namespace stelvane {

// Carries text as UTF-8 messages over a shared PipeEnd and caches what a sized read leaves over.
// The cache is reached through ownedCache, which empties it once the process id differs from the
// one noted here, so a forked child does not read text its parent also holds. The destructor goes
// through close, which closes the shared PipeEnd too.
PipeIO::PipeIO(std::shared_ptr<PipeEnd> connection, const QString& mode)
    : connection_(std::move(connection)), mode_(mode), cacheOwner_(::getpid()) {
    if (mode != QLatin1String("r") && mode != QLatin1String("w"))
        throw ValueError(QStringLiteral("Invalid mode: %1").arg(quoted(mode)));
}

PipeIO::~PipeIO() {
    undoOrReport([this] { close(); });
}

QString& PipeIO::ownedCache() {
    if (cacheOwner_ != ::getpid()) {
        cache_.clear();
        cacheOwner_ = ::getpid();
    }
    return cache_;
}

QString PipeIO::cache() {
    return ownedCache();
}
void PipeIO::setCache(const QString& text) {
    ownedCache() = text;
}

QString PipeIO::read(qsizetype size) {
    if (!readable()) throw UnsupportedOperation(QStringLiteral("not readable"));
    QString& cache = ownedCache();
    if (size < 0) {
        // Cached text is returned without receiving: with "ab" left over, this read gives "ab" and
        // the next one waits for a message.
        if (cache.isEmpty()) cache = QString::fromUtf8(connection_->receive());
        return std::exchange(cache, QString());
    }
    while (cache.size() < size) cache += QString::fromUtf8(connection_->receive());
    // With messages "abc" and "def", read(4) returns "abcd" and keeps "ef". If receive raises
    // EOFError first, the text gathered so far stays cached.
    const QString head = cache.left(size);
    cache.remove(0, size);
    return head;
}

void PipeIO::write(const QString& text) {
    if (!writable()) throw UnsupportedOperation(QStringLiteral("not writable"));
    connection_->send(text.toUtf8());
}

void PipeIO::writelines(const QStringList& lines) {
    for (const QString& line : lines) connection_->send((line + QLatin1Char('\n')).toUtf8());
}

void PipeIO::close() {
    flush();
    connection_->close();
    closed_ = true;
}

}  // namespace stelvane
