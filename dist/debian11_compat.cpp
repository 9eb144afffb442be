// Debian 11's C++ library (GLIBCXX_3.4.28) lacks a few functions that the
// headers of newer compilers call; the archives' programs carry them
// themselves.
#include <cxxabi.h>

#include <exception>
#include <new>
#include <string>

namespace std {
// Debian 12's GCC 12 and later, when a new[] is given a wrong length.
[[noreturn]] void __throw_bad_array_new_length() { throw bad_array_new_length(); }
}  // namespace std

#if _GLIBCXX_RELEASE >= 13
// Debian 13's GCC 14: the rare path of a string's replace.
template void std::string::_M_replace_cold(char*, size_type, const char*, size_type, size_type);

// Debian 13's GCC 14: an exception leaving a noexcept function ends the
// program, as the C++ library's own does it.
extern "C" [[noreturn]] void __cxa_call_terminate(void* exception) noexcept {
  if (exception) __cxxabiv1::__cxa_begin_catch(exception);
  std::terminate();
}
#endif
