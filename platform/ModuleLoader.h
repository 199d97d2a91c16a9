#pragma once

#include "Export.h"

#include <QString>

namespace zelm {

// A module library loaded by name from the program folder. "Domain.dll", "Domain" and "Domain.so"
// all name <program folder>/Domain.so; a name with a path separator or ".." is refused.
// The handle is released when the object goes; the code itself stays mapped (RTLD_NODELETE)
// because Qt objects, vtables and queued events of the module may outlive the call.
class ZELM_PLATFORM_EXPORT Module {
public:
    enum class Error { None, BadName, MissingFile, LoadFailed, MissingExport };

    Module() = default;
    explicit Module(const QString& name);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    ~Module();

    bool isLoaded() const { return handle_ != nullptr; }
    Error error() const { return error_; }
    // Why the last step failed, in words a user can read.
    QString errorText() const { return errorText_; }
    QString path() const { return path_; }

    // The export's address, or null (error() says why); never call through the null result. Only the
    // module's own symbols count, not those of the libraries it uses.
    void* symbol(const char* exportName);
    template <class Fn> Fn* function(const char* exportName) {
        return reinterpret_cast<Fn*>(symbol(exportName));
    }

    void unload();

    // Maps a library name to its file; empty when the name is refused.
    static QString fileFor(const QString& name);
    static QString programFolder();

private:
    void fail(Error error, const QString& text);
    bool definedHere(void* address) const;

    void* handle_ = nullptr;
    QString path_;
    Error error_ = Error::None;
    QString errorText_;
};

} // namespace zelm
