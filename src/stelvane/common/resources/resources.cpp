// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/resources/resources.h"

#include "stelvane/common/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <map>

// The build passes both; the fallbacks keep a stray compile of this file sane.
#ifndef STELVANE_DATA_ROOT_NAME
#define STELVANE_DATA_ROOT_NAME "tandelo-data"
#endif
#ifndef STELVANE_INSTALLED_DATA
#define STELVANE_INSTALLED_DATA "../share/tandelo"
#endif

namespace stelvane::resources {

namespace {

bool isDottedName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return pattern.match(name).hasMatch();
}

void requireDottedName(const QString& name) {
    if (!isDottedName(name)) throw TypeError(QStringLiteral("Not a package name: ") + quoted(name));
}

// Loaded packages by name, counted: two objects may declare the same package.
struct Registry {
    QMutex mutex;
    std::map<QString, int> loaded;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

QString executableDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    // Before the application object exists, as in a static initialiser.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#else
    throw RuntimeError(QStringLiteral("Resources are looked up before the application exists"));
#endif
}

const Package& ownPackage() {
    static const Package package(QStringLiteral("stelvane.common.resources"));
    return package;
}

}  // namespace

Package::Package(QString dottedName) : name_(std::move(dottedName)) {
    requireDottedName(name_);
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    ++r.loaded[name_];
}

Package::~Package() {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    if (--r.loaded[name_] == 0) r.loaded.erase(name_);
}

bool Package::isLoaded(const QString& dottedName) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.loaded.count(dottedName) > 0;
}

QString ResourceLayout::dataRootName() {
    return QStringLiteral(STELVANE_DATA_ROOT_NAME);
}

QString ResourceLayout::installedDataPath() {
    return QStringLiteral(STELVANE_INSTALLED_DATA);
}

ResourceLayout ResourceLayout::detect(const QString& executableDir) {
    const QDir dir(executableDir);
    const QString dataRoot = dir.absoluteFilePath(dataRootName());
    if (QFileInfo(dataRoot).isDir()) return {Way::Packaged, QDir::cleanPath(dataRoot)};
    return {Way::Installed, QDir::cleanPath(dir.absoluteFilePath(installedDataPath()))};
}

QString ResourceLayout::folder(const PackageRef& package) const {
    const QString& name = package.name();
    requireDottedName(name);
    // Installed, a package's files lie where its own install put them, which
    // only a package that is part of this program has done.
    if (way_ == Way::Installed && !package.loaded() && !Package::isLoaded(name))
        throw KeyError(name);
    QString folder = root_;
    for (const QString& part : name.split(QLatin1Char('.'))) folder += QLatin1Char('/') + part;
    return folder;
}

const ResourceLayout& layout() {
    // The toolkit's own package is loaded wherever this lookup is.
    static const ResourceLayout instance = (ownPackage(), ResourceLayout::detect(executableDir()));
    return instance;
}

QString join(const QString& folder, const ResourcePath& path) {
    const QString& relative = path.text();
    if (QDir::isAbsolutePath(relative)) return relative;
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + relative);
}

QString get_common(const ResourcePath& path) {
    static const QString common = layout().folder(ownPackage());
    return join(common, path);
}

QString get_local(const PackageRef& package, const ResourcePath& path) {
    return join(layout().folder(package), path);
}

}  // namespace stelvane::resources
