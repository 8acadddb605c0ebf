/*
 * Turns the relative-path header into checked folder names, resolves them under the receiving
 * folder (making missing ones when asked), and joins folders and a name into one text.
 * parseRelativePath checks only text; placeFolders meets the disk and refuses any level that
 * exists as a non-folder, including a link.
 */
#include "upload/relative_path.hpp"

#include "errors.hpp"
#include "files/new_file.hpp"
#include "files/path_text.hpp"
#include "text/normal_form.hpp"
#include "text/percent_decoding.hpp"
#include "texts.hpp"
#include "upload/multipart_header.hpp"
#include "upload/platform_names.hpp"

#include <optional>
#include <system_error>

namespace pelnor {
namespace {

[[noreturn]] void refuse() { throw Failure(std::string(texts::uploadFolderRefused)); }

}  // namespace

std::vector<std::string> parseRelativePath(std::string_view header, const std::filesystem::path& directory) {
    std::vector<std::string> folders;
    for (std::size_t start = 0;;) {
        // Checked before each component is taken, so 32 components pass and a 33rd is refused.
        if (folders.size() == mostFolderLevels) refuse();
        const std::size_t slash = header.find('/', start);
        const std::string_view encoded = header.substr(start, slash - start);
        const auto decoded = percentDecoded(encoded);
        // A decoded slash or backslash would split the name into further levels, so "%2F" is
        // refused even though the encoded text holds no slash.
        if (!decoded || decoded->find_first_of("/\\") != std::string::npos) refuse();
        std::string folder = composedNormalForm(decodeUtf8Lossy(*decoded));
        // A file-name refusal becomes the folder refusal; a std::system_error for a name too long
        // passes through unchanged.
        try {
            checkFileName(folder, directory);
        } catch (const Failure&) {
            refuse();
        }
        folders.push_back(std::move(folder));
        if (slash == std::string_view::npos) return folders;
        start = slash + 1;
    }
}

std::filesystem::path placeFolders(const std::filesystem::path& directory, const std::vector<std::string>& folders,
                                   bool create) {
    std::filesystem::path path = directory;
    for (const std::string& folder : folders) {
        const std::filesystem::path parent = path;
        path /= pathFromUtf8(folder);
        checkPlatformPath(path, true);
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(path, ec);
        if (ec && status.type() != std::filesystem::file_type::not_found) throw std::system_error(ec);  // too long
        if (status.type() == std::filesystem::file_type::not_found) {
            if (!create) continue;                    // nor those below it: all will be made
            std::filesystem::create_directory(path);  // throws; an existing folder (made meanwhile) is fine
            // The parent is synced so that the new entry survives a crash. The path is then
            // checked again without following links, so anything other than a real folder there is
            // refused.
            syncDirectory(parent);
            if (std::filesystem::symlink_status(path).type() != std::filesystem::file_type::directory) refuse();
        } else if (status.type() != std::filesystem::file_type::directory) {
            refuse();
        }
    }
    return path;
}

// Each folder is followed by "/", so an empty name gives "a/b/", which readRecord splits back into
// the folders.
std::string relativeName(const std::vector<std::string>& folders, const std::string& name) {
    std::string text;
    for (const std::string& folder : folders) text += folder + "/";
    return text + name;
}

}  // namespace pelnor
