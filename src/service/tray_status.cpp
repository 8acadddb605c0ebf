/*
 * Keeps the running state, receiving state, file name and progress that the core's updates report,
 * and builds the tray's tooltip and notes from them. Notes quote their texts through noteText,
 * which puts them on one line and cuts them to noteTextLength characters.
 */
#include "tray_status.hpp"

#include "text/percent_text.hpp"
#include "texts.hpp"

namespace pelnor {
namespace {

constexpr char ellipsis[] = "\xE2\x80\xA6";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// True unless c is a UTF-8 continuation byte (10xxxxxx), so counting these bytes counts
// characters.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::optional<TrayNote> TrayStatus::apply(const StateUpdate& update) {
    if (update.isServerRunning) m_running = *update.isServerRunning;
    if (update.isReceivingFile) m_receiving = *update.isReceivingFile;
    if (update.receivingFile) m_file = *update.receivingFile;
    // Runs after the name is taken: an update that ends the receiving clears the name even if it
    // also carries one.
    if (update.isReceivingFile && !*update.isReceivingFile) m_file.clear();
    if (update.progress) m_progress = *update.progress;
    // An upload's end also appends its "Received file: …" line: the file decides.
    if (update.storedFile) return TrayNote{"Pelnor", std::string(texts::receivedFile) + update.storedFile->first};
    if (update.appendedMessage)
        return TrayNote{"Pelnor", std::string(texts::receivedMessage) + noteText(*update.appendedMessage)};
    return std::nullopt;
}

std::string TrayStatus::tooltip() const {
    if (m_receiving && !m_file.empty()) return "Pelnor — receiving " + m_file + " " + percentText(m_progress);
    if (m_receiving) return "Pelnor — receiving " + percentText(m_progress);
    if (m_running) return "Pelnor — ready";
    return "Pelnor — starting";
}

TrayNote offerNote(const FileOffer& offer) {
    const std::string what =
        offer.files.size() == 1 ? noteText(offer.files.front().name) : std::to_string(offer.files.size()) + " files";
    return {noteText(offer.androidName) + " wants to send you " + what, "Click here to answer."};
}

TrayNote questionNote(const SenderQuestion& question) {
    return {noteText(question.address + " wants to send " + describeSending(question)), "Click here to answer."};
}

TrayNote keepsRunningNote() {
    return {"Pelnor keeps running", "It goes on receiving from phones. Quit it from the tray icon's menu."};
}

std::string noteText(std::string_view text) {
    std::string line;
    std::size_t characters = 0;
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSpace(text[i])) {
            // A pending space is kept only after some text and written only before the next
            // character, so white space at the ends is dropped: "  a \t b " gives "a b".
            space = !line.empty();
            continue;
        }
        const bool starts = startsCharacter(text[i]);
        // Checked only where a character starts, so a multi-byte character is never split. With
        // 120 characters kept and a 121st starting, the last one is dropped for the ellipsis,
        // giving 119 characters and "…". A text of exactly 120 characters is returned whole.
        if (starts && characters + (space ? 1 : 0) >= noteTextLength) {
            // Room for the ellipsis: drop the last character kept.
            while (!line.empty() && !startsCharacter(line.back())) line.pop_back();
            if (!line.empty()) line.pop_back();
            return line + ellipsis;
        }
        if (space) {
            line += ' ';
            ++characters;
            space = false;
        }
        if (starts) ++characters;
        line += text[i];
    }
    return line;
}

}  // namespace pelnor
