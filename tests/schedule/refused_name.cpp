/*
 * Fails renames, links and write-opens onto any path that ends in a registered suffix, by defining
 * glibc's own rename, link, open and fopen entry points inside the test binary. Each wrapper looks
 * up the C library's definition once, caches it in a function-local static, and either forwards
 * the call or fails it with EPERM. A RefusedName points the file-scope suffix pointer at its own
 * member while it lives and clears it when destroyed, so refusals happen only during that
 * lifetime. Builds without glibc keep the suffix, install nothing, and report false from works().
 */
#include "refused_name.h"

#include <utility>

#if defined(__GLIBC__)

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Set by the RefusedName constructor and reset by its destructor; null means every call is
// forwarded unchanged.
const std::string* refused_suffix = nullptr;

// True only when a suffix is registered, the path is non-null and the path ends in the suffix.
bool refused(const char* path) {
    if (!refused_suffix || !path) return false;
    const std::size_t n = std::strlen(path);
    const std::string& s = *refused_suffix;
    // The length check comes first so the tail pointer never lands before path; for suffix
    // "x.json" and "/a/x.json", n is 9 and the suffix is compared from index 3.
    return n >= s.size() && s.compare(0, s.size(), path + n - s.size()) == 0;
}

// O_RDONLY is zero on Linux, so a read-only open sets none of these bits and is never refused.
bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// Shaped like a failed system call, so callers see -1 with errno set to EPERM.
int refuse() {
    errno = EPERM;
    return -1;
}

// The C library's own definition, found behind ours.
template <typename Fn>
Fn next(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this object, which finds the C library's
    // definition rather than the wrapper itself.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The third argument is read only for O_CREAT or O_TMPFILE, the cases where the caller passes one;
// mode_t is promoted through varargs, so it is read as unsigned.
mode_t mode_argument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

using Fopen = FILE* (*)(const char*, const char*);

FILE* checked_fopen(Fopen real, const char* path, const char* mode) {
    // Only reading modes pass: "r" and "rb" go through, while "w", "a" and "r+" are refused on a
    // matching path.
    if (refused(path) && (mode[0] != 'r' || std::strchr(mode, '+'))) {
        errno = EPERM;
        return nullptr;
    }
    return real(path, mode);
}

}  // namespace

// Every way a file gets a name or is written: Qt, the C++ library and our own
// code all end up in one of these.
extern "C" {

// Only the destination is checked, so renaming a file away from a refused name still succeeds.
int rename(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return refused(to) ? refuse() : real(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return refused(to) ? refuse() : real(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return refused(to) ? refuse() : real(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("link");
    return refused(to) ? refuse() : real(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return refused(to) ? refuse() : real(from_dir, from, to_dir, to, flags);
}

// The mode is always forwarded; it is 0 unless the flags asked for one.
int open(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    return refused(path) && writes(flags) ? refuse() : real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    return refused(path) && writes(flags) ? refuse() : real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    return refused(path) && writes(flags) ? refuse() : real(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    static const auto real = next<Fopen>("fopen");
    return checked_fopen(real, path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static const auto real = next<Fopen>("fopen64");
    return checked_fopen(real, path, mode);
}

}  // extern "C"

namespace zelkora::schedule::test {

// Registers this object's own suffix_, so the pointer stays valid exactly as long as the object
// lives.
RefusedName::RefusedName(std::string suffix) : suffix_(std::move(suffix)) { refused_suffix = &suffix_; }

RefusedName::~RefusedName() { refused_suffix = nullptr; }

bool RefusedName::works() { return true; }

}  // namespace zelkora::schedule::test

#else

namespace zelkora::schedule::test {

RefusedName::RefusedName(std::string suffix) : suffix_(std::move(suffix)) {}
RefusedName::~RefusedName() = default;
// Without glibc the wrappers are not compiled, so callers can skip tests that rely on refusals.
bool RefusedName::works() { return false; }

}  // namespace zelkora::schedule::test

#endif
