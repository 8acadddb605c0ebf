/*
 * Ends an upload in the shared state through context.update. While bytes arrive, a progress sample
 * refreshes a transfer row and the panel. At the end, each saved file is posted as its own update,
 * and the row is marked done or failed. A timer on the context's executor then removes the row.
 */
#include "upload/arrivals.hpp"

#include "files/path_text.hpp"
#include "screen_lists.hpp"
#include "texts.hpp"
#include "upload/format_file_size.hpp"

#include <memory>

namespace pelnor {
namespace {

// A moment after an upload's end its row goes; after a success the transfer
// figures are cleared too, if the window is still there to show it.
void scheduleTransferEnd(const Context& context, std::uint64_t id, bool succeeded) {
    // The timer is captured in its own handler, so it lives until the wait ends; the context is
    // captured by reference and must outlive it.
    auto timer = std::make_shared<net::steady_timer>(context.executor, context.config.transferResetDelay);
    timer->async_wait([timer, &context, id, succeeded](const beast::error_code& ec) {
        // An error, such as a cancelled wait, posts no update.
        if (ec) return;
        StateUpdate update{.removedTransfer = id};
        if (succeeded && context.frontend.attached()) {
            update.progress = 0.0;
            update.transferSpeed = "";
        }
        context.update(update);
    });
}

}  // namespace

std::string perSecond(std::int64_t bytesPerSecond) {
    return formatFileSize(bytesPerSecond) + std::string(texts::perSecond);
}

void showProgress(const Context& context, TransferRow& row, const ProgressSample& sample) {
    row.progress = sample.progress;
    row.speed = perSecond(sample.speed);
    row.maxSpeed = perSecond(sample.peakSpeed);
    context.update({.receivingFile = row.fileName,
                    .progress = row.progress,
                    .transferSpeed = row.speed,
                    .maxSpeed = row.maxSpeed,
                    .transfer = row});
}

Response announceArrivals(const Context& context, TransferRow& row, const TransferMeter& meter,
                          const std::vector<ReceivedFile>& saved, const std::optional<std::string>& failure,
                          const std::string& sender) {
    // Each saved file is listed, in order; the last one with the end of the
    // transfer (when all went well), so a single file is one update as ever.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const ReceivedFile& received = saved[i];
        const std::string size = formatFileSize(received.size);
        FileInfo info{.path = utf8Text(received.path),
                      .size = size,
                      .speed = formatFileSize(meter.averageSpeed(received.size, context.clock.nowMicros())),
                      .maxSpeed = formatFileSize(meter.peakSpeed())};
        StateUpdate update{.appendedMessage = receivedFileNote(received.name, size),
                           .storedFile = std::pair{received.name, std::move(info)},
                           .sender = sender};
        // Only the last file, and only without a failure, closes the row: with two files saved,
        // the first update lists a file, the second also sets progress 100 and stage Done.
        if (i + 1 == saved.size() && !failure) {
            update.isReceivingFile = false;
            update.progress = 100.0;
            row.fileName = received.name;
            row.progress = 100.0;
            row.stage = TransferRow::Stage::Done;
            update.transfer = row;
        }
        context.update(update);
    }
    if (failure) {
        row.stage = TransferRow::Stage::Failed;
        // The files saved before a failure are still listed; then the panel is reset and the row
        // shown failed before its removal is timed.
        context.update({.isReceivingFile = false, .progress = 0.0, .transferSpeed = "", .transfer = row});
        scheduleTransferEnd(context, row.id, false);
        const std::string text = std::string(texts::errorProcessingFile) + *failure;
        context.log.line(text);
        return Response{http::status::internal_server_error, text};
    }
    scheduleTransferEnd(context, row.id, true);
    return Response::ok(std::string(texts::fileReceivedSuccessfully));
}

}  // namespace pelnor
