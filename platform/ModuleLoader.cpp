/*
 * Finds a module library beside the running program, opens it with dlopen and looks up its
 * exports. Construction goes through name check, file check and load, and stops at the first
 * failure, leaving an error code and a user-readable text instead of throwing. An object that
 * failed to load has a null handle, for which lookups return null. Moving passes the handle on, so
 * one object at a time closes it.
 */
#include "ModuleLoader.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <utility>

namespace zelm {

QString Module::programFolder() {
    // The folder of the running program, whoever the caller is (host, test or tool).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString Module::fileFor(const QString& name) {
    QString base = name.trimmed();
    if (base.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive) ||
        base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    else if (base.endsWith(QStringLiteral(".so")))
        base.chop(3);
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A dot or slash left once the suffix is cut fails the match: "Domain.DLL" becomes "Domain",
    // while "../x" and "a.b" give an empty path, reported as BadName.
    if (!bare.match(base).hasMatch())
        return QString();
    return programFolder() + u'/' + base + QStringLiteral(".so");
}

Module::Module(const QString& name) {
    path_ = fileFor(name);
    if (path_.isEmpty()) {
        fail(Error::BadName, QStringLiteral("Недопустимое имя программного модуля: %1").arg(name));
        return;
    }
    if (!QFileInfo::exists(path_)) {
        fail(Error::MissingFile, QStringLiteral("Не найден программный модуль %1").arg(path_));
        return;
    }
    // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
    // keeps the module's symbols out of the lookups of libraries loaded later.
    handle_ = dlopen(path_.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_)
        fail(Error::LoadFailed,
             QStringLiteral("Не удалось загрузить модуль %1: %2").arg(path_, QString::fromUtf8(dlerror())));
}

// The source is left with a null handle, so its destructor does not close the library a second
// time.
Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)), error_(other.error_),
      errorText_(std::move(other.errorText_)) {}

Module& Module::operator=(Module&& other) noexcept {
    if (this != &other) {
        // The library held so far is closed first, as its handle is about to be overwritten.
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = other.error_;
        errorText_ = std::move(other.errorText_);
    }
    return *this;
}

Module::~Module() {
    unload();
}

void Module::unload() {
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

void* Module::symbol(const char* exportName) {
    if (!handle_)
        return nullptr;
    dlerror();
    void* address = dlsym(handle_, exportName);
    // dlsym also searches the libraries the module depends on: a name that only they define (a name
    // from the database, say) is no export of the module.
    if (address && !definedHere(address))
        address = nullptr;
    if (!address)
        fail(Error::MissingExport, QStringLiteral("В модуле %1 нет функции %2")
                                       .arg(QFileInfo(path_).fileName(), QString::fromLatin1(exportName)));
    return address;
}

// Compares the file name the loader keeps for the handle with that of the file containing the
// address. If either query fails, the address counts as foreign.
bool Module::definedHere(void* address) const {
    link_map* map = nullptr;
    Dl_info info{};
    return dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map && dladdr(address, &info) != 0 &&
           info.dli_fname && map->l_name && std::strcmp(info.dli_fname, map->l_name) == 0;
}

void Module::fail(Error error, const QString& text) {
    error_ = error;
    errorText_ = text;
}

} // namespace zelm
