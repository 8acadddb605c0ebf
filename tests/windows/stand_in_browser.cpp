// A stand-in for a browser in the Windows tests: appends its command line
// (after the program) as one line to the file named by PELNOR_BROWSER_RECORD,
// then ends. Registered as Edge in App Paths, it records what Pelnor opens.

#include <windows.h>

#include <cstdio>
#include <string>

int wmain() {
    const wchar_t* record = _wgetenv(L"PELNOR_BROWSER_RECORD");
    if (!record) return 2;
    std::wstring line = ::GetCommandLineW();
    // The program, quoted or not, then the arguments.
    const std::size_t end = line.starts_with(L"\"") ? line.find(L'"', 1) + 1 : line.find(L' ');
    line = end == std::wstring::npos || end >= line.size() ? L"" : line.substr(end + 1);
    std::FILE* file = ::_wfopen(record, L"ab");
    if (!file) return 3;
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, text.data(), length, nullptr, nullptr);
    std::fprintf(file, "%s\n", text.c_str());
    std::fclose(file);
    return 0;
}
