#pragma once
// The end of an upload, whichever way its bytes came (POST /file, the
// resumable uploads): each saved file listed (the message, the Files tab,
// the history, the notification), its transfer row ended, and the answer.

#include "context.hpp"
#include "http/response.hpp"
#include "upload/transfer_meter.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelnor {

struct ReceivedFile {
    std::string name;
    std::filesystem::path path;
    std::int64_t size = 0;
};

// "<size>/s", as the transfer panel shows a speed.
std::string perSecond(std::int64_t bytesPerSecond);

// Shows `sample` on `row` and in the transfer panel.
void showProgress(const Context& context, TransferRow& row, const ProgressSample& sample);

// Lists the files of `saved` from `sender`, in order; the last one with the
// end of `row` when there is no `failure` (the text of what went wrong),
// else the row fails. The row goes a moment later. Returns the answer: "File
// received successfully", or 500 "Error processing file: <failure>" (which
// the log gets too).
Response announceArrivals(const Context& context, TransferRow& row, const TransferMeter& meter,
                          const std::vector<ReceivedFile>& saved, const std::optional<std::string>& failure,
                          const std::string& sender);

}  // namespace pelnor
