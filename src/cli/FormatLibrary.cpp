// fmt's compiled part, built into roruv itself, so that roruv loads no shared library but the
// C library: with the C++ runtime linked in statically (src/CMakeLists.txt), it starts in
// two-thirds of the time it took with libfmt and libstdc++ as shared libraries, which in a batch
// conversion of 620,000 dates was a fifth of the whole run (bench/README.md). The other programs
// load the shared libfmt and libstdc++ as before.
#include <fmt/format-inl.h>

FMT_BEGIN_NAMESPACE
namespace detail {
// What format.h leaves to the compiled library: its extern templates, and the locale's
// templates that format-inl.h alone defines.
template FMT_API locale_ref::locale_ref(const std::locale& ALocale);
template FMT_API auto locale_ref::get<std::locale>() const -> std::locale;
template FMT_API auto thousands_sep_impl<char>(locale_ref) -> thousands_sep_result<char>;
template FMT_API auto thousands_sep_impl<wchar_t>(locale_ref) -> thousands_sep_result<wchar_t>;
template FMT_API auto decimal_point_impl(locale_ref) -> char;
template FMT_API auto decimal_point_impl(locale_ref) -> wchar_t;
} // namespace detail
FMT_END_NAMESPACE
