// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Full paths of data files that travel with the program: the toolkit's own
// (common) resources and those of a named package. Nothing checks that the
// file exists; a missing one shows up when the caller opens it.
//
//   QIcon(resources::get("stelvane.tandelo.gui", "logos/mafft.ico"));
//   VectorPixmap(resources::get_common("icons/svg/open.svg"));
//
// A package's code declares it once, so that the installed layout knows it:
//
//   static const stelvane::resources::Package package("stelvane.tandelo.gui");

#include <QString>
#include <filesystem>

namespace stelvane::resources {

// A loaded package: known to the lookup for as long as the object lives.
class Package {
public:
    [[nodiscard]] explicit Package(QString dottedName);  // TypeError for a malformed name
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const QString& name() const noexcept { return name_; }
    static bool isLoaded(const QString& dottedName);

private:
    QString name_;
};

// A package as callers give it: its dotted name, or the loaded package itself.
class PackageRef {
public:
    PackageRef(const Package& package) : name_(package.name()), loaded_(true) {}
    PackageRef(QString dottedName) : name_(std::move(dottedName)) {}
    PackageRef(const char* dottedName) : name_(QString::fromUtf8(dottedName)) {}
    const QString& name() const noexcept { return name_; }
    bool loaded() const noexcept { return loaded_; }

private:
    QString name_;
    bool loaded_ = false;
};

// A relative path as text or as a path value; "/" separates levels.
class ResourcePath {
public:
    ResourcePath(QString path) : text_(std::move(path)) {}
    ResourcePath(const char* path) : text_(QString::fromUtf8(path)) {}
    ResourcePath(const std::filesystem::path& path)
        : text_(QString::fromStdU16String(path.generic_u16string())) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// Where package folders lie. The program tells its two layouts apart by one
// fact: a folder named dataRootName() beside the executable is the data root of
// a packaged distribution (the build tree is laid out that way, so a program
// run from there is "packaged"); without it the program is installed, and the
// package folders lie below the installed data folder, which is found from the
// executable's folder through the relative path that the build recorded (so an
// installed prefix may be moved as a whole).
class ResourceLayout {
public:
    enum class Way { Packaged, Installed };

    static ResourceLayout detect(const QString& executableDir);
    static QString dataRootName();
    static QString installedDataPath();  // relative to the executable's folder

    ResourceLayout(Way way, QString root) : way_(way), root_(std::move(root)) {}
    Way way() const noexcept { return way_; }
    const QString& root() const noexcept { return root_; }

    // TypeError for a malformed dotted name; installed, KeyError for a package
    // that is not loaded.
    QString folder(const PackageRef& package) const;

private:
    Way way_;
    QString root_;
};

// The layout of this process, worked out on first use and kept.
const ResourceLayout& layout();

// The folder joined with the path; an absolute path replaces the folder.
QString join(const QString& folder, const ResourcePath& path);

QString get_common(const ResourcePath& path);
QString get_local(const PackageRef& package, const ResourcePath& path);
inline QString get(const ResourcePath& path) {
    return get_common(path);
}
inline QString get(const PackageRef& package, const ResourcePath& path) {
    return get_local(package, path);
}

}  // namespace stelvane::resources
