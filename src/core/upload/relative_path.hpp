#pragma once
// The folders a file of a folder goes to, under the receiving folder. The
// send page names them in the header Pelnor-Relative-Path: the folders the
// file lies in, the chosen folder first, each percent-encoded UTF-8 and
// separated by "/" ("Holiday%202026/Day%201"); the file's own name stays in
// Content-Disposition.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

inline constexpr std::string_view relativePathField = "pelnor-relative-path";
inline constexpr std::size_t mostFolderLevels = 32;

// The folders `header` names, each in its composed form and through the
// same refusals as a file name (see checkFileName), none holding "/" or
// "\". Throws Failure (texts::uploadFolderRefused) for an empty header or
// component, a broken percent escape, more than mostFolderLevels levels or
// a refused name; std::system_error for a name too long for `directory`.
std::vector<std::string> parseRelativePath(std::string_view header, const std::filesystem::path& directory);

// `directory` / `folders`, each entered where it exists as a folder (never
// through a link) and, when `create`, made where it does not (durably).
// Throws Failure (texts::uploadFolderRefused) where one exists as anything
// else, std::system_error when one cannot be made or its path is longer than
// the platform takes (see checkPlatformPath).
std::filesystem::path placeFolders(const std::filesystem::path& directory, const std::vector<std::string>& folders,
                                   bool create);

// The folders and the name as the window lists a file: "a/b/name".
std::string relativeName(const std::vector<std::string>& folders, const std::string& name);

}  // namespace pelnor
