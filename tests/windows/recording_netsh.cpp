// netsh.exe for the installer's test: appends its command line, less the
// program's own name, as one UTF-8 line to netsh-calls.txt beside itself.
// A delete is answered as netsh answers one that matches no rule (exit 1),
// everything else with 0.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::wstring_view arguments(std::wstring_view line) {
    std::size_t end = line.starts_with(L'"') ? line.find(L'"', 1) : line.find(L' ');
    end = end == line.npos ? line.size() : end + 1;
    line.remove_prefix(std::min(end, line.size()));
    while (line.starts_with(L' ')) line.remove_prefix(1);
    return line;
}

std::string utf8(std::wstring_view text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring log(self, length);
    log.replace(log.rfind(L'\\') + 1, log.npos, L"netsh-calls.txt");

    const std::wstring_view args = arguments(GetCommandLineW());
    FILE* out = _wfopen(log.c_str(), L"ab");
    if (!out) return 2;
    std::fprintf(out, "%s\n", utf8(args).c_str());
    std::fclose(out);
    return args.starts_with(L"advfirewall firewall delete ") ? 1 : 0;
}
