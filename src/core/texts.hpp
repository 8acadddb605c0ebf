#pragma once
// Every text the service sends or logs, in one place. Log lines that carry
// a value are a prefix here and the value is appended where it is known.

#include <string_view>

namespace pelnor::texts {

// HTTP service
inline constexpr std::string_view routeNotFound = "Route not found";
inline constexpr std::string_view internalServerError = "Internal Server Error";
inline constexpr std::string_view badRequest = "Bad Request";
inline constexpr std::string_view httpServerRunning = "HTTP Server running on http://";  // <address>:<port>
inline constexpr std::string_view availableOn = "Available on: ";                       // <interface> - <address>
inline constexpr std::string_view errorStartingHttpServer = "Error starting HTTP server: ";
inline constexpr std::string_view failureExceptionPrefix = "Exception: ";  // failures the program raises itself

// Upload receiver
inline constexpr std::string_view invalidContentType = "Invalid content type";
inline constexpr std::string_view invalidContentLength = "Invalid content length";
inline constexpr std::string_view fileReceivedSuccessfully = "File received successfully";
inline constexpr std::string_view errorProcessingFile = "Error processing file: ";  // <error>
inline constexpr std::string_view receivedFile = "Received file: ";                 // <name> (<size>)
inline constexpr std::string_view filenameNotFound = "Failed to process file: filename not found";
inline constexpr std::string_view uploadNameRefused = "Failed to process file: file name not allowed";
inline constexpr std::string_view uploadHeaderTooLarge =
    "Failed to process file: filename not found within the header size limit";
inline constexpr std::string_view uploadNoDownloadDirectory = "Failed to process file: no Downloads directory";
inline constexpr std::string_view perSecond = "/s";

// Message and WebSocket endpoints

// Loopback client
inline constexpr std::string_view serverNotRunningYet = "Server not running yet, skipping WebSocket initialization";

// Call history and file offers

// Discovery responder

}  // namespace pelnor::texts
