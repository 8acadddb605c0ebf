// Fills a history database for the benchmarks that start a service over a
// full history: MESSAGES texts of TEXT_BYTES each (past the 2 KiB a row shows,
// only their starts are shown), then FILES files, each an empty file made in
// DOWNLOADS (so that none is listed as missing) with the details an upload
// would have left. The database is made or added to, as HistoryStore keeps it.
//
//   history_fill DATABASE DOWNLOADS MESSAGES FILES TEXT_BYTES

#include "history/history_store.hpp"
#include "log.hpp"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    using namespace pelnor;
    if (argc != 6) {
        std::fprintf(stderr, "usage: history_fill DATABASE DOWNLOADS MESSAGES FILES TEXT_BYTES\n");
        return 2;
    }
    const std::filesystem::path database = argv[1];
    const std::filesystem::path downloads = argv[2];
    const int messages = std::stoi(argv[3]);
    const int files = std::stoi(argv[4]);
    const std::size_t textBytes = std::stoul(argv[5]);

    const Log log([](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); },
                  [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });
    std::filesystem::create_directories(database.parent_path());
    std::filesystem::create_directories(downloads);
    HistoryStore store(database, log);
    for (int i = 0; i < messages; ++i) {
        std::string text =
            "Text " + std::to_string(i) + " from the phone: the train leaves at half past six, platform 4. ";
        while (text.size() < textBytes) text += text;
        text.resize(textBytes);
        store.addMessage(text, i, "192.168.1.23");
        if (!store.hasRoomFor(textBytes)) store.flush();
    }
    for (int i = 0; i < files; ++i) {
        const std::string name = "IMG_" + std::to_string(i) + ".jpg";
        std::ofstream(downloads / name).flush();
        store.storeFile(name, {(downloads / name).string(), "2.4 MB", "11.2 MB", "13.9 MB"}, i, "192.168.1.23");
    }
    store.flush();
    return store.keeping() ? 0 : 1;
}
