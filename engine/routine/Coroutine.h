#pragma once
// The coroutine names in std. The browser build's C++ library (libc++ 13) keeps them only in
// <experimental/coroutine>; its clang finds them in std once they are brought in by name.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
