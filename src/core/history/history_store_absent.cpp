// The history where the build has no SQLite (the Windows cross build): the
// store keeps nothing and says so once, as a store that found no usable
// database does.

#include "history/history_store.hpp"

namespace pelnor {

// Nothing ever assigns movedAside, so movedAside() returns an empty optional.
struct HistoryStore::Impl {
    std::optional<std::filesystem::path> movedAside;
};

// The path and limits are ignored. The log line is written once per construction, and Impl is made
// so that movedAside() has something to refer to.
HistoryStore::HistoryStore(std::filesystem::path, const Log& log, HistoryLimits) : m(std::make_unique<Impl>()) {
    log.line("This build keeps no history; nothing is kept");
}

HistoryStore::~HistoryStore() = default;

History HistoryStore::takeRestored() { return {}; }
const std::optional<std::filesystem::path>& HistoryStore::movedAside() const { return m->movedAside; }
bool HistoryStore::keeping() const { return false; }
// Every write does nothing and every read comes back empty: a message's id is 0, messageText gives
// none, and the lists are empty.
std::int64_t HistoryStore::addMessage(std::string_view, std::int64_t, const std::string&) { return 0; }
void HistoryStore::storeFile(const std::string&, const FileInfo&, std::int64_t, const std::string&) {}
void HistoryStore::clearMessages() {}
void HistoryStore::clearFiles() {}
void HistoryStore::removeFile(const std::string&) {}
// Any size fits, so callers are never held back for lack of space.
bool HistoryStore::hasRoomFor(std::size_t) const { return true; }
// The callback is dropped, so no Written notice is ever sent.
void HistoryStore::onWritten(std::function<void(Written)>) {}
std::optional<std::string> HistoryStore::messageText(std::int64_t) { return std::nullopt; }
std::vector<PairedPhone> HistoryStore::pairedPhones() { return {}; }
void HistoryStore::keepPairedPhone(const PairedPhone&) {}
void HistoryStore::forgetPairedPhone(const std::string&) {}
std::vector<AcceptedSender> HistoryStore::acceptedSenders() { return {}; }
void HistoryStore::keepAcceptedSender(const AcceptedSender&) {}
void HistoryStore::forgetAcceptedSender(const std::string&) {}
std::vector<SharedItem> HistoryStore::sharedItems() { return {}; }
void HistoryStore::keepSharedItem(const SharedItem&) {}
void HistoryStore::unshareItem(const std::string&) {}
void HistoryStore::unshareAll() {}
void HistoryStore::flush() {}

}  // namespace pelnor
