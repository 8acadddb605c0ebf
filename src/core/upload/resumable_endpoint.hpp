#pragma once
// Resumable uploads of one file each, for the send page: POST /upload
// creates one, /upload/<id> goes on with it. The exchange follows the HTTP
// working group's resumable uploads (Upload-Complete, Upload-Offset,
// Upload-Length, application/partial-upload); what this service asks of it:
//
//   POST /upload      an empty body, "Upload-Complete: ?0", Upload-Length,
//                     the name in Content-Disposition (filename* for
//                     non-ASCII) -> 201, Location: /upload/<id>,
//                     Upload-Offset: 0
//   PATCH /upload/id  Content-Type: application/partial-upload,
//                     Upload-Offset, Upload-Complete, the next bytes ->
//                     ?0: 204 with the new offset; ?1: once the file is
//                     durable under its name, what POST /file answers
//   HEAD /upload/id   204: Upload-Offset (durable bytes), Upload-Length,
//                     Upload-Complete, Cache-Control: no-store
//   DELETE /upload/id 204: the upload and its bytes are gone
//
// A wrong offset is 409 with the right one; a length past Upload-Length
// is 400 and ends the upload. A request to an upload at work ends the one
// at work first (what it received is kept). Only the sender that created an
// upload (the same paired key; without one, the same address) reaches it;
// to anyone else, as to an unknown or expired one, it is 404. Answers that
// end an upload for good (its file saved, or refused) carry
// "Upload-Complete: ?1", the others "?0".
//
// Checks, name rules, the saved file and everything after it are those of
// POST /file (upload_receiver.hpp).

#include "context.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"
#include "upload/partial_uploads.hpp"

#include <memory>

namespace pelnor {

class ResumableEndpoint {
public:
    // Takes in the partial uploads kept in the Downloads directory. `context`
    // must outlive it (sessions may hold it past the route table).
    static std::shared_ptr<ResumableEndpoint> make(const Context& context);
    explicit ResumableEndpoint(const Context& context);

    // POST /upload.
    awaitable<Response> create(Exchange& exchange);
    // Every method of /upload/<id>; the not-found marker for other paths.
    awaitable<Response> serve(Exchange& exchange);

private:
    awaitable<Response> append(Exchange& exchange, std::shared_ptr<PartialUpload> upload);
    awaitable<Response> receive(Exchange& exchange, std::shared_ptr<PartialUpload> upload, bool complete);
    awaitable<void> claim(std::shared_ptr<PartialUpload> upload);

    const Context& m_context;
    PartialUploads m_uploads;
};

}  // namespace pelnor
