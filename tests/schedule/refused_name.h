#pragma once

#include <string>

namespace zelkora::schedule::test {

// While one lives, the system refuses (EPERM) to give anything a path that
// ends in `suffix`: renames and links onto such a path, and opening one for
// writing, fail, as they may under a security policy or on a failing disk,
// even for root. Everything else goes through. It takes over the C library's
// calls from inside the test binary, which works with glibc only: elsewhere
// `works()` is false and nothing is refused.
class RefusedName {
public:
    explicit RefusedName(std::string suffix);
    ~RefusedName();
    RefusedName(const RefusedName&) = delete;
    RefusedName& operator=(const RefusedName&) = delete;

    static bool works();

private:
    std::string suffix_;
};

}  // namespace zelkora::schedule::test
