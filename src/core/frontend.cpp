/*
 * Words a sender question as the short phrase the pages and the tray show. The phrase depends on
 * the question's kind, and an offer names at most three of its files.
 */
#include "frontend.hpp"

#include "texts.hpp"
#include "upload/format_file_size.hpp"

namespace pelnor {

std::string describeSending(const SenderQuestion& question) {
    using Kind = SenderQuestion::Kind;
    switch (question.kind) {
    case Kind::text: return std::string(texts::aText);
    case Kind::callHistory: return std::string(texts::aCallHistory);
    case Kind::offer: {
        constexpr std::size_t named = 3;
        const auto& names = question.fileNames;
        std::string what(texts::anOffer);
        // With five names the result is anOffer followed by "a, b, c and 2 more"; with no names it
        // is anOffer alone.
        for (std::size_t i = 0; i < names.size() && i < named; ++i) what += (i ? ", " : "") + names[i];
        if (names.size() > named) what += " and " + std::to_string(names.size() - named) + " more";
        return what;
    }
    case Kind::file: break;
    }
    // A file goes by its first name, else by texts::aFile; a size of 0 means none was announced
    // and adds no size.
    std::string what = question.fileNames.empty() ? std::string(texts::aFile) : question.fileNames.front();
    if (question.size > 0) what += " (" + formatFileSize(question.size) + ")";
    return what;
}

}  // namespace pelnor
