// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// What saveFile promises about the file it writes, by the kind of thing the
// name is: the bytes arrive whole, a link stays a link, a file keeps its
// permissions, what is no regular file is written in place, a failed write is
// an error, and nothing is left beside.
#include "stelvane/common/io/savefile.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/io/rawio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "support/qtprinters.h"

using namespace stelvane;

namespace {

const QByteArray kNew = ">a\nAC-GT\n>b\nACAGT\n";

// The folder a row works in, and a reader it may keep open.
struct Scene {
    QByteArray folder;
    UniqueFd reader;
    QByteArray at(const char* name) const { return folder + '/' + name; }
    void write(const char* name, const QByteArray& bytes, mode_t mode) const {
        UniqueFd fd(::open(at(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode));
        writeAll(fd.get(), bytes, QString());
        ::fchmod(fd.get(), mode);  // past the umask
    }
    void link(const char* target, const char* name) const {
        if (::symlink(target, at(name).constData()) != 0)
            ADD_FAILURE() << "symlink " << name << ": " << std::strerror(errno);
    }
};

struct Row {
    const char* name;
    // Prepares the folder; the name to save to.
    QByteArray (*prepare)(Scene& scene);
    const char* error;   // the end of the message, or nullptr for a save
    mode_t kind;         // what the given name is afterwards (not following a link)
    mode_t mode;         // the permissions of the file it names afterwards; 0: none to check
    const char* result;  // the name to read the bytes back from, "" for the row's reader
    QByteArray content;  // what is read there
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

const Row kRows[] = {
    {"NewFile", [](Scene& s) { return s.at("new.fas"); }, nullptr, S_IFREG, 0644, "new.fas", kNew},
    {"RegularFile",
     [](Scene& s) {
         s.write("old.fas", "old\n", 0664);
         return s.at("old.fas");
     },
     nullptr, S_IFREG, 0664, "old.fas", kNew},
    {"PrivateFile",
     [](Scene& s) {
         s.write("private.fas", "old\n", 0600);
         return s.at("private.fas");
     },
     nullptr, S_IFREG, 0600, "private.fas", kNew},
    {"SymbolicLink",
     [](Scene& s) {
         s.write("target.fas", "old\n", 0640);
         s.link("target.fas", "link.fas");
         return s.at("link.fas");
     },
     nullptr, S_IFLNK, 0640, "target.fas", kNew},
    {"DanglingSymbolicLink",
     [](Scene& s) {
         s.link("made.fas", "link.fas");
         return s.at("link.fas");
     },
     nullptr, S_IFLNK, 0644, "made.fas", kNew},
    {"SymbolicLinkLoop",
     [](Scene& s) {
         s.link("two", "one");
         s.link("one", "two");
         return s.at("one");
     },
     "Too many levels of symbolic links",
     S_IFLNK,
     0,
     nullptr,
     {}},
    {"Fifo",
     [](Scene& s) {
         ::mkfifo(s.at("fifo").constData(), 0600);
         // Open to read, so that the write neither blocks nor meets a closed end.
         s.reader.reset(::open(s.at("fifo").constData(), O_RDONLY | O_NONBLOCK));
         return s.at("fifo");
     },
     nullptr, S_IFIFO, 0600, "", kNew},
    {"DescriptorInAppendMode",
     [](Scene& s) {
         s.write("log", "earlier\n", 0644);
         s.reader.reset(::open(s.at("log").constData(), O_WRONLY | O_APPEND));
         return "/dev/fd/" + QByteArray::number(s.reader.get());
     },
     nullptr, S_IFLNK, 0644, "log", "earlier\n" + kNew},
    {"FullDevice",
     [](Scene& s) {
         // A node of our own where we may, so that a fault could never replace the system's.
         return ::mknod(s.at("full").constData(), S_IFCHR | 0666, makedev(1, 7)) == 0
                    ? s.at("full")
                    : QByteArray("/dev/full");
     },
     "No space left on device",
     S_IFCHR,
     0,
     nullptr,
     {}},
};

class SaveFile : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }
    QTemporaryDir dir_;
    mode_t oldMask_ = 0;
};

}  // namespace

TEST_P(SaveFile, KeepsItsPromiseForEachKindOfName) {
    const Row& row = GetParam();
    Scene scene{QFile::encodeName(dir_.path()), {}};
    const QByteArray name = row.prepare(scene);
    if (row.error) {
        try {
            saveFile(decodePath(name), kNew);
            ADD_FAILURE() << "saved";
        } catch (const FileError& e) {
            EXPECT_TRUE(e.message().startsWith("Cannot write to " + decodePath(name) + ": "))
                << e.message();
            EXPECT_TRUE(e.message().endsWith(row.error)) << e.message();
        }
    } else {
        saveFile(decodePath(name), kNew);
    }
    struct stat given {
    }, named{};
    ASSERT_EQ(::lstat(name.constData(), &given), 0);
    EXPECT_EQ(given.st_mode & S_IFMT, row.kind);
    if (row.mode) {
        ASSERT_EQ(::stat(name.constData(), &named), 0);
        EXPECT_EQ(named.st_mode & 07777, row.mode);
    }
    if (row.result) {
        const QByteArray got =
            *row.result
                ? readAll(openPath(decodePath(scene.at(row.result)), O_RDONLY).get(), QString())
                : readAll(scene.reader.get(), QString());
        EXPECT_EQ(got, row.content);
    }
    for (const QString& left : QDir(dir_.path()).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(left.endsWith(".part")) << left;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveFile, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Files may not grow past `bytes`, and going past says EFBIG rather than
// ending the process; both as they were afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : oldAction_(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit limited{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldAction_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldAction_;
};

}  // namespace

// The bytes are written while later ones are made: a write that fails part way
// is still the save's failure, and the file saved before stays as it was.
TEST(SaveFileFailing, PartWayThroughARegularFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.fas");
    saveFile(path, kNew);
    try {
        const FileSizeLimit limit(1 << 20);
        saveFile(path, [](ChunkWriter& out) {
            for (int i = 0; i < 64; ++i) out.fill(char('a' + i % 26), 64 * 1024);
        });
        FAIL() << "a file past the limit was saved";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.message().endsWith("File too large")) << error.what();
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kNew);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files), QStringList{"kept.fas"});
}
