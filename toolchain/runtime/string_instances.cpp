// The members of std::string and std::wstring that libstdc++ (from GCC 13)
// declares instantiated in the library also for C++20, made here instead,
// in code without exceptions: the library's copy sits in an object compiled
// with them, whose references bring the C++ runtime's exception support and
// unwinder into every executable (toolchain/tests checks they stay out).
#include <string>

#if defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 13 && __cplusplus > 201703L
template void std::string::_M_replace_cold(char*, size_type, const char*, const size_type, const size_type);
template void std::wstring::_M_replace_cold(wchar_t*, size_type, const wchar_t*, const size_type, const size_type);
#endif
