// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/io/settingswriter.h"

#include <QCoreApplication>
#include <QSettings>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace stelvane {

namespace {

// One writer for the process. Changes wait in `pending` until the thread takes
// them; they stay readable until they are on disk, so value() never reads a
// file that does not have them yet.
class Writer {
public:
    static Writer& instance() {
        static Writer writer;
        return writer;
    }
    ~Writer() {
        flush();
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void set(const QVariantMap& values) {
        {
            const std::lock_guard lock(mutex_);
            for (auto it = values.begin(); it != values.end(); ++it) {
                pending_[it.key()] = it.value();
                written_.remove(it.key());
            }
            ++asked_;
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { run(); });
                // The application's end waits for what is still to write.
                if (QCoreApplication::instance()) qAddPostRoutine(&SettingsWriter::flush);
            }
        }
        wake_.notify_all();
    }

    QVariant value(const QString& key, const QVariant& fallback) {
        {
            const std::lock_guard lock(mutex_);
            if (auto it = pending_.constFind(key); it != pending_.constEnd()) return *it;
            if (auto it = written_.constFind(key); it != written_.constEnd()) return *it;
        }
        return QSettings().value(key, fallback);
    }

    void flush() {
        std::unique_lock lock(mutex_);
        const quint64 target = asked_;
        done_.wait(lock, [&] { return finished_ >= target || !thread_.joinable(); });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !pending_.isEmpty(); });
            if (pending_.isEmpty()) return;
            const QVariantMap batch = std::exchange(pending_, {});
            written_.insert(batch);  // readable while being written
            const quint64 reached = asked_;
            lock.unlock();
            {
                QSettings settings;
                for (auto it = batch.begin(); it != batch.end(); ++it)
                    settings.setValue(it.key(), it.value());
            }  // written and synced here, off the caller's thread
            lock.lock();
            for (auto it = batch.begin(); it != batch.end(); ++it)
                if (written_.value(it.key()) == it.value()) written_.remove(it.key());
            finished_ = reached;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    QVariantMap pending_, written_;
    quint64 asked_ = 0, finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

void SettingsWriter::set(const QVariantMap& values) {
    Writer::instance().set(values);
}

QVariant SettingsWriter::value(const QString& key, const QVariant& fallback) {
    return Writer::instance().value(key, fallback);
}

void SettingsWriter::flush() {
    Writer::instance().flush();
}

}  // namespace stelvane
