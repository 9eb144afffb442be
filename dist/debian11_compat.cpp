// Debian 11's C++ library (GLIBCXX_3.4.28) lacks what Debian 12's
// compilers call when a new[] is given a wrong length; the archives'
// programs carry it themselves.
#include <new>

namespace std {
[[noreturn]] void __throw_bad_array_new_length() { throw bad_array_new_length(); }
}  // namespace std
