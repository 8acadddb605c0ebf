/*
 * Normalises UTF-8 through Windows in three steps: it converts to UTF-16, calls NormalizeString,
 * and converts the result back to UTF-8. Ill-formed UTF-8 returns the input as it was, and so does
 * a normalisation that keeps failing; an empty input returns empty.
 */
#include "text/normal_form.hpp"

#include <windows.h>

#include <string>

namespace pelnor {
namespace {

std::wstring wide(std::string_view text) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // A zero or negative size, from ill-formed input under MB_ERR_INVALID_CHARS, gives an empty
    // string, which normalForm takes as failure.
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(),
                              size);
    return out;
}

std::string narrow(std::wstring_view text) {
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                              nullptr);
    return out;
}

std::string normalForm(NORM_FORM form, std::string_view text) {
    if (text.empty()) return {};
    const std::wstring source = wide(text);
    if (source.empty()) return std::string(text);
    // The estimate NormalizeString gives may be short; it says so, and the
    // next estimate is tried.
    int size = ::NormalizeString(form, source.data(), static_cast<int>(source.size()), nullptr, 0);
    // At most four tries; a size that is not positive ends the loop at once.
    for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
        std::wstring normal(static_cast<std::size_t>(size), L'\0');
        size = ::NormalizeString(form, source.data(), static_cast<int>(source.size()), normal.data(), size);
        if (size > 0) {
            // The call returns the length actually written, which may be less than the estimate.
            normal.resize(static_cast<std::size_t>(size));
            return narrow(normal);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        // On ERROR_INSUFFICIENT_BUFFER the negative result is a new estimate, so its negation is
        // the next buffer's size.
        size = -size;
    }
    return std::string(text);
}

}  // namespace

std::string composedNormalForm(std::string_view text) { return normalForm(NormalizationC, text); }
std::string compatibilityNormalForm(std::string_view text) { return normalForm(NormalizationKC, text); }

}  // namespace pelnor
