// The history where the build has no SQLite (the Windows cross build): the
// store keeps nothing and says so once, as a store that found no usable
// database does.

#include "history/history_store.hpp"

namespace pelnor {

struct HistoryStore::Impl {
    std::optional<std::filesystem::path> movedAside;
};

HistoryStore::HistoryStore(std::filesystem::path, const Log& log, HistoryLimits) : m(std::make_unique<Impl>()) {
    log.line("This build keeps no history; nothing is kept");
}

HistoryStore::~HistoryStore() = default;

History HistoryStore::takeRestored() { return {}; }
const std::optional<std::filesystem::path>& HistoryStore::movedAside() const { return m->movedAside; }
bool HistoryStore::keeping() const { return false; }
void HistoryStore::addMessage(const std::string&, std::int64_t, const std::string&) {}
void HistoryStore::storeFile(const std::string&, const FileInfo&, std::int64_t, const std::string&) {}
void HistoryStore::clearMessages() {}
void HistoryStore::clearFiles() {}
void HistoryStore::removeFile(const std::string&) {}
void HistoryStore::flush() {}

}  // namespace pelnor
